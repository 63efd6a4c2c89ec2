#include "cli/export_commands.h"

#include "cli/batch_answers.h"
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/game_search.h"
#include "config/log.h"
#include "game/load_game.h"
#include "image/image_module.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "resources/embedded_images.h"

namespace {
const char* const kUsage =
    "Usage: quillmap-export COMMAND MAPFILE [OUTDIR] [OPTIONS]\n"
    "Commands:\n"
    "  levels    every level as PNG images (the viewer's F3, or F2 with --layers)\n"
    "  graphics  every graphic of the game (the viewer's F4)\n"
    "  info      the game, its files, graphics layout and levels (--json)\n"
    "  json      every level as JSON\n"
    "  tmx       every level as a Tiled map with its tilesets\n"
    "  graphics-import  an edited graphics export back into the game's graphics files\n"
    "  audio     every sound and song of the game, as BIN, WAV and IMF files\n"
    "  audio-import  an edited audio export back into the game's audio files\n"
    "  scan      the game's data found in its executables, as a game section\n"
    "  all       levels, graphics, json, tmx and info for every game of the map files\n"
    "            and folders given\n"
    "A game that no configured section describes is looked for in its executables\n"
    "(--no-scan skips that).\n"
    "quillmap-export COMMAND --help describes a command.\n";

// The modules, the log and the configuration's path, as every run needs them.
std::string PrepareRun(const TBatchRun& run) {
    RegisterEmbeddedImages();
    InitImageModule();
    InitLogModule();
    std::string config = run.Options.ConfigPath;
    if (run.Options.EnterProgramDirectory) {
        SetCurrentDirectory(ProgramDirectory());
        if (config.empty()) config = "Quillmap.INI";
    } else if (config.empty()) {
        config = ProgramDirectory() + "/Quillmap.INI";
    }
    SetAppTitle(kProgramTitle);
    return config;
}
}  // namespace

bool OpenGame(const std::string& mapFile, TBatchRun& run) {
    if (!IsRegularFile(mapFile)) {
        run.Err << kProgram << ": cannot read the map file '" << mapFile << "'\n";
        return false;
    }
    const std::string config = PrepareRun(run);
    TBatchPolicy policy;
    policy.Scan = !run.Line.noScan;
    TBatchAnswers answers(run.Dialogs, policy);
    if (!LoadGame(LoadConfiguration(config), mapFile, answers, run.Game)) {
        run.Err << kProgram << ": the game of '" << mapFile << "' could not be opened (log.txt says what was tried)\n";
        return false;
    }
    return true;
}

namespace {
// Message boxes of the libraries go to the error stream for the length of a run.
class TDialogScope {
public:
    explicit TDialogScope(std::ostream& err) : dialogs(std::make_shared<BatchDialogs>(err)) {
        SetDialogService(dialogs);
    }
    ~TDialogScope() { SetDialogService(nullptr); }
    std::shared_ptr<BatchDialogs> dialogs;
};

int RunCommand(const TCommandLine& given, std::ostream& out, std::ostream& err, const TExportOptions& options) {
    // The paths as the user meant them, before the run enters the program's directory.
    TCommandLine line = given;
    for (std::string& path : line.positional) path = AbsolutePath(path);
    if (line.command->positional < 0) {
        // A command over many games opens them itself.
        TDialogScope dialogs(err);
        TBatchRun run{line, out, err, options, *dialogs.dialogs, {}, {}, ""};
        return line.command->run(run);
    }
    const std::string mapFile = line.positional[0];
    std::string dir;
    // A command with an export directory as well names its directories itself.
    if (line.command->positional == 2) {
        dir = line.positional[1];
        if (!CreateDirectories(dir)) {
            err << kProgram << ": cannot create the directory '" << dir << "'\n";
            return 1;
        }
        dir += "/";
    }
    TDialogScope dialogs(err);
    TBatchRun run{line, out, err, options, *dialogs.dialogs, {}, {}, dir};
    if (!line.command->opensGame) {
        if (!IsRegularFile(mapFile)) {
            err << kProgram << ": cannot read the map file '" << mapFile << "'\n";
            return 1;
        }
        PrepareRun(run);
        run.Game.MapFile = mapFile;
        return line.command->run(run);
    }
    if (!OpenGame(mapFile, run)) return 1;
    if (line.command->graphics && !LoadSceneGraphics(run.Game, run.Graphics)) {
        run.Dialogs.Notify("", kNoTileGraphicsMessage, false);
        return 1;
    }
    return line.command->run(run);
}
}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const TExportOptions& options) {
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        out << kUsage;
        return 0;
    }
    TCommandLine line;
    const std::string problem = ParseCommandLine(args, ExportCommands(), line);
    if (!problem.empty()) {
        err << kProgram << (line.command ? std::string(" ") + line.command->name : std::string()) << ": " << problem
            << "\n";
        err << (line.command ? std::string("Try '") + kProgram + " " + line.command->name + " --help'.\n"
                             : std::string(kUsage));
        return 2;
    }
    if (line.help) {
        out << line.command->help;
        return 0;
    }
    return RunCommand(line, out, err, options);
}
