// The mouse and the window's size in the viewer: a drag with the left
// button scrolls the level by the pointer's movement (whole cells), the
// wheel steps the drawing scale (the F5 to F8 scales) around the pointer, a
// click selects the object under it until the next click, and a resized
// window gets a view of its new size.
#pragma once

#include <cstdint>

#include "app/viewer_state.h"
#include "platform/input.h"

// A cell of the level, or none.
struct TCellAt {
    bool Inside = false;  // within the level's Width × Height
    int32_t X = 0, Y = 0;
};

// The level cell under window pixel (x, y) at the current scroll and scale.
TCellAt CellAtPixel(const TViewerState& state, int32_t x, int32_t y);
// The cell under the pointer; none before the pointer was seen.
TCellAt CellUnderPointer(const TViewerState& state);
// Window pixels of one cell's side at the current scale (at least 1).
double CellPixels(bool vertical);

// Takes one event; true when the frame must be drawn again.
bool HandleInputEvent(TViewerState& state, const InputEvent& event);
// Takes every pending event of the input device; true when anything changed.
bool HandleInputEvents(TViewerState& state);
