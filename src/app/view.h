// The view over the level shown: the drawing scale and what it lets fit.
// The map area is the window above the status line (the whole window
// while the line is hidden); only whole cells are drawn in it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/viewer_state.h"

// The status line's band at the window's foot: its lines and the padding
// around them, in window pixels.
constexpr size_t kStatusLines = 3;
constexpr int32_t kStatusBandPadding = 3;
// Height in window pixels of the band.
int32_t StatusBandHeight();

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

// Scale 1 to 4: the virtual resolution and the whole cells that fit the map area.
void SetDrawScale(TViewerState& state, int scale);
// Window pixels from the top that the level may take: the window's height
// less the status line's band while it is shown.
int32_t MapAreaHeight(const TViewerState& state);
// Whether window pixel (x, y) lies on the whole cells of the view, the
// only part of the window the level is drawn in (its sprites included).
bool InView(const TViewerState& state, int32_t x, int32_t y);
// Clips the drawing to the whole cells of the view (ResetVirtualViewport ends it).
void ClipToView(const TViewerState& state);
// Sets the scale and keeps the level point under window pixel (x, y) there
// as far as the level's edges allow; false when the scale stays.
bool ZoomAround(TViewerState& state, int32_t x, int32_t y, int scale);
