/*
 * Prepares a DOSBox launch for the level on screen and starts it; a failure at either step shows
 * its error and returns, so the notice appears only after a successful start.
 */
#include "app/level_play.h"

#include "app/notice.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "roundtrip/playable_copy.h"

void PlayLevelOnScreen(TViewerState& state) {
    TOutcome<TPlayLaunch> launch = PreparePlay(state.Game, {}, state.LevelNumber, "");
    if (!launch) {
        Notify(launch.error(), true);
        return;
    }
    if (TOutcome<int> started = RunProgram(launch->Command, true); !started) {
        Notify(started.error(), true);
        return;
    }
    PostNotice(state, "DOSBox plays level " + std::to_string(state.LevelNumber) + " from " + launch->Folder);
}
