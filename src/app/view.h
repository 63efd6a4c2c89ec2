// The view over the level shown: the drawing scale and what it lets fit.
// The map area is the window above the status line (the whole window
// while the line is hidden); only whole cells are drawn in it.
#pragma once

#include "app/viewer_state.h"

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
