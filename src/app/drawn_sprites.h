// The sprites a frame draws, in the order it draws them (rows top to
// bottom, each left to right, over the view and 8 cells around it so that
// sprites anchored outside it reach in), and the object a window pixel
// shows: the topmost sprite with an opaque pixel there, else the cell's own.
#pragma once

#include <cstdint>
#include <vector>

#include "app/viewer_state.h"

class TImage;

struct TDrawnSprite {
    int32_t CellX = 0, CellY = 0;  // the object's cell
    uint16_t Value = 0;
    const TImage* Picture = nullptr;
    double X = 0, Y = 0;  // the picture's top-left corner, virtual units
};

// Empty outside the sprite mode (Tab) or without a level.
std::vector<TDrawnSprite> DrawnSprites(const TViewerState& state);

// An object cell, or none.
struct TObjectAt {
    bool Found = false;
    int32_t X = 0, Y = 0;
    uint16_t Value = 0;
    bool BySprite = false;  // found by its drawn sprite, not its cell
};
// The object the window pixel (x, y) shows: the last drawn sprite whose
// opaque pixel covers it, else the object of the cell under it (none for a
// cell without one, and outside the level's view).
TObjectAt ObjectAtPixel(const TViewerState& state, int32_t x, int32_t y);
