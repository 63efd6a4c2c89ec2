#include "app/level_grab.h"

#include "app/view.h"
#include "platform/dialogs.h"
#include "platform/video.h"
#include "scene/level_layers.h"

void ShowNotice(TViewerState& state, const std::string& text) {
    const int scale = state.Scale;
    SetDrawScale(state, 1);
    Video().Clear();
    Video().DrawText(text, 0, 0);
    Video().Flip();
    SetDrawScale(state, scale);
}

void GrabLevel(TViewerState& state, bool composed) {
    ShowNotice(state, "Grabbing Level and saving to PNG. This may take a few seconds...");
    TLevelLayers grab = BuildLevelLayers(state.Game, state.Graphics, state.CurrentLevel.get());
    SaveLevelImages(grab, state.LevelNumber, composed, "");
}

void ExportGraphics(TViewerState& state) {
    const std::string dir = Dialogs().RequestDir("Where do you want to export the images?", "");
    if (dir.empty()) return;
    ShowNotice(state, "Exporting graphics. This may take a few seconds...");
    ExportGameGraphics(state.Game, state.Graphics, dir);
}
