#include "scene/overlay_icons.h"

namespace {
int TopIcon(uint8_t side) {
    switch (side) {
        // The games clip an actor by the side's low three bits, so 9
        // (Keen Dreams has it) stands as solid as 1.
        case 1:
        case 9:
        case 17:
        case 33:
        case 57: return 0;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: return side - 1;
        default: return -1;
    }
}

int BottomIcon(uint8_t side) {
    switch (side) {
        case 1:
        case 33: return 8;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: return side + 7;
        default: return -1;
    }
}
}  // namespace

TOverlayIcons OverlayIconsFor(const TTileInfo& info, uint16_t f) {
    TOverlayIcons icons;
    if (f < info.TopPlane.size()) icons.Top = TopIcon(info.TopPlane[f]);
    if (f < info.RightPlane.size() && info.RightPlane[f] != 0) icons.Right = 7;
    if (f < info.BottomPlane.size()) icons.Bottom = BottomIcon(info.BottomPlane[f]);
    if (f < info.LeftPlane.size() && info.LeftPlane[f] != 0) icons.Left = 15;
    return icons;
}
