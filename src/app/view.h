// The view over the level shown: the drawing scale and what it lets fit.
#pragma once

#include "app/viewer_state.h"

// Scale 1 to 4: the virtual resolution and the cells that fit the window.
void SetDrawScale(TViewerState& state, int scale);
