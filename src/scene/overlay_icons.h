// Which objects and tile sides get an icon: the rules the viewer's cells and
// the level images share.
#pragma once

#include <cstdint>

#include "maps/maphead.h"

// Objects below this number may be shown by the masked tile of their number.
constexpr int32_t kIconObjectLimit = 108;

// Overlay icons of a foreground value by side, -1 for none: top 0-6,
// right 7, bottom 8-14, left 15. None for a value outside the planes.
struct OverlayIcons {
    int top = -1, right = -1, bottom = -1, left = -1;
};
OverlayIcons OverlayIconsFor(const TTileInfo& info, uint16_t foreground);
