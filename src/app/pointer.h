// The mouse and the window's size in the viewer: a drag with the left
// button scrolls the level by the pointer's movement (whole cells), the
// wheel steps the drawing scale (the F5 to F8 scales) around the pointer, a
// click selects the object under it until the next click, and a resized
// window gets a view of its new size.
#pragma once

#include <cstdint>

#include "app/view.h"  // TCellAt, CellAtPixel, CellUnderPointer
#include "app/viewer_state.h"
#include "platform/input.h"

// Takes one event; true when the frame must be drawn again.
bool HandleInputEvent(TViewerState& state, const TInputEvent& event);
// Takes every pending event of the input device; true when anything changed.
bool HandleInputEvents(TViewerState& state);
