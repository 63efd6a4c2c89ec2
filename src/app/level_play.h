// The viewer's F9: the game started under DOSBox on a playable copy of its
// folder as it is, straight into the level on screen (the play command's
// copy and configuration, roundtrip/playable_copy.h); the viewer goes on.
#pragma once

#include "app/viewer_state.h"

void PlayLevelOnScreen(TViewerState& state);
