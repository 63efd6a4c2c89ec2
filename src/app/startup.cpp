#include "app/startup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <string>

#include "app/dialog_answers.h"
#include "app/viewer.h"
#include "config/log.h"
#include "game/load_game.h"
#include "image/image_module.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/video.h"
#include "resources/embedded_images.h"

namespace {
// The loop waits 1000 / hz ms after each frame it shows: a rate of 0 or below
// would never let its clock advance (held keys would repeat at every
// iteration, a script would never end) and one above 1000 waits 0 ms.
int32_t ScreenRate(int32_t hz) {
    const int32_t rate = std::clamp(hz, 1, 1000);
    if (rate != hz)
        LogWriteLine("[viewer] hz = " + std::to_string(hz) + " is outside 1 to 1000; using " + std::to_string(rate));
    return rate;
}

std::string ChooseMapFile(const std::vector<std::string>& args) {
    if (args.size() == 2 && IsRegularFile(args[1])) return args[1];
    std::string title = kMapRequesterTitle;
    // An argument that names no file is said where the user looks, the
    // requester's title, and in the log.
    if (args.size() == 2) {
        LogWriteLine("The map file \"" + args[1] + "\" was found neither where it was typed nor beside the program.");
        title += " (" + args[1] + " was not found)";
    }
    return Dialogs().RequestFile(title, kMapFileFilter, "", false);
}
}  // namespace

bool RunStartup(const std::vector<std::string>& args, TViewerState& state, const std::string& configPath) {
    state.Game.SetTitle(kProgramTitle);
    TIniParserPtr config = LoadConfiguration(configPath);
    state.Game.Config = config;
    state.ScreenWidth = config->GetInt("viewer", "width", 640);
    state.ScreenHeight = config->GetInt("viewer", "height", 480);
    state.ScreenDepth = config->GetInt("viewer", "bpp", 0);
    state.ScreenHz = ScreenRate(config->GetInt("viewer", "hz", 60));

    const std::string mapFile = ChooseMapFile(args);
    if (mapFile.empty()) return false;
    TDialogAnswers answers;
    if (!LoadGame(config, mapFile, answers, state.Game).ok()) return false;
    state.LevelNumber = 0;
    return true;
}

const char* const kNoDisplayMessage =
    "ERROR: No display is available (neither X nor Wayland), so the viewer can't open its window.\n"
    "quillmap-export writes the levels, graphics and game information without one.";

const char* const kMapRequesterTitle = "Open a GAMEMAPS or MAPTEMP file ...";
const char* const kMapFileFilter = "Map files:GAMEMAPS.*,MAPTEMP.*,*.MAP";

std::string TypedMapPath(const std::string& arg, const std::string& startDir) {
    if (arg.empty() || arg[0] == '/' || startDir.empty()) return arg;
    const std::string here = startDir + (startDir.ends_with("/") ? "" : "/") + arg;
    return IsRegularFile(here) ? here : arg;
}

int RunQuillmap(const std::vector<std::string>& args, std::ostream& err) {
    // A map file named relative to where the program was started is taken
    // from there; only a path that names no file there is tried in the
    // program's own directory, which then becomes the current one.
    std::vector<std::string> typed = args;
    if (typed.size() == 2) {
        std::error_code error;
        const std::filesystem::path start = std::filesystem::current_path(error);
        if (!error) typed[1] = TypedMapPath(typed[1], start.string());
    }
    SetCurrentDirectory(ProgramDirectory());
    RegisterEmbeddedImages();
    InitImageModule();
    InitLogModule();
    // Without a display no dialog can be answered either: say so before the first.
    if (!Video().HasDisplay()) {
        SetAppTitle(kProgramTitle);
        const std::string text = kNoDisplayMessage;
        const size_t split = text.find('\n');
        LogWriteLine(text.substr(0, split));
        LogWriteLine(text.substr(split + 1));
        err << kNoDisplayMessage << "\n";
        return 1;
    }
    TViewerState state;
    // A start that ends before the viewer (no map file chosen, a file that
    // is no game, a refusal) is a failure to the caller.
    if (!RunStartup(typed, state)) return 1;
    return RunViewer(state);
}
