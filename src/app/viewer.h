// The viewer's entry: opens the window with the state's screen settings and
// Title, shows level state.LevelNumber and runs until the user quits.
#pragma once

#include "app/viewer_state.h"

// Returns the exit status.
int RunViewer(TViewerState& state);
