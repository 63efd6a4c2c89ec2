#include "app/startup.h"

#include "app/dialog_answers.h"
#include "app/viewer.h"
#include "config/log.h"
#include "game/load_game.h"
#include "image/image_module.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "resources/embedded_images.h"

namespace {
std::string ChooseMapFile(const std::vector<std::string>& args) {
    if (args.size() == 2 && IsRegularFile(args[1])) return args[1];
    return Dialogs().RequestFile("Open a GAMEMAPS or MAPTEMP file ...", "", "", false);
}
}  // namespace

bool RunStartup(const std::vector<std::string>& args, TViewerState& state, const std::string& configPath) {
    state.Game.SetTitle(kProgramTitle);
    TIniParserPtr config = LoadConfiguration(configPath);
    state.Game.Config = config;
    state.ScreenWidth = config->GetInt("viewer", "width", 640);
    state.ScreenHeight = config->GetInt("viewer", "height", 480);
    state.ScreenDepth = config->GetInt("viewer", "bpp", 0);
    state.ScreenHz = config->GetInt("viewer", "hz", 60);

    const std::string mapFile = ChooseMapFile(args);
    if (mapFile.empty()) return false;
    TDialogAnswers answers;
    if (!LoadGame(config, mapFile, answers, state.Game)) return false;
    state.LevelNumber = 0;
    return true;
}

int RunQuillmap(const std::vector<std::string>& args) {
    SetCurrentDirectory(ProgramDirectory());
    RegisterEmbeddedImages();
    InitImageModule();
    InitLogModule();
    TViewerState state;
    if (!RunStartup(args, state)) return 0;
    return RunViewer(state);
}
