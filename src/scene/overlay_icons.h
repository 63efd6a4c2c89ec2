// Which tile sides of a foreground value get an overlay icon (the cells of
// the embedded "collision.png"); scene/cell_shows.h decides when the overlay
// is shown.
#pragma once

#include <cstdint>

#include "maps/maphead.h"

// Overlay icons of a foreground value by side, -1 for none: top 0-6,
// right 7, bottom 8-14, left 15. None for a value outside the planes.
struct TOverlayIcons {
    int Top = -1, Right = -1, Bottom = -1, Left = -1;
};
TOverlayIcons OverlayIconsFor(const TTileInfo& info, uint16_t foreground);
