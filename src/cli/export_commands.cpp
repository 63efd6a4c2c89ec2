#include "cli/export_commands.h"

#include "cli/batch_run.h"
#include "cli/commands.h"
#include "game/game_search.h"
#include "game/load_game.h"
#include "platform/dialogs.h"
#include "platform/fs.h"

namespace {
// Message boxes of the libraries go to the error stream for the length of a run.
class TDialogScope {
public:
    explicit TDialogScope(std::ostream& err) : Dialogs(std::make_shared<TBatchDialogs>(err)) {
        SetDialogService(Dialogs);
    }
    ~TDialogScope() { SetDialogService(nullptr); }
    std::shared_ptr<TBatchDialogs> Dialogs;
};

int RunCommand(const TCommandLine& given, std::ostream& out, std::ostream& err, const TExportOptions& options) {
    // The paths as the user meant them, before the run enters the program's directory.
    TCommandLine line = given;
    for (std::string& path : line.Positional) path = AbsolutePath(path);
    if (!line.Map.empty()) line.Map = AbsolutePath(line.Map);
    if (line.Dosbox.find('/') != std::string::npos) line.Dosbox = AbsolutePath(line.Dosbox);
    const TCommand& command = *line.Command;
    const TOperands operands = CommandOperands(command);
    if (operands.Repeated) {
        // A command over many games opens them itself.
        TDialogScope dialogs(err);
        TBatchRun run{line, out, err, options, *dialogs.Dialogs, {}, {}, ""};
        return command.Run(run);
    }
    const std::string mapFile = line.Positional[0];
    std::string dir;
    // A command with an export directory as well names its directories itself.
    if (operands.Names.size() == 2 && operands.Optional == 0) {
        dir = line.Positional[1];
        if (const TStatus made = CreateDirectories(dir); !made) {
            err << kProgram << ": " << made.error() << "\n";
            return 1;
        }
        dir += "/";
    }
    TDialogScope dialogs(err);
    TBatchRun run{line, out, err, options, *dialogs.Dialogs, {}, {}, dir};
    if (!command.OpensGame) {
        if (const TStatus map = CheckMapFile(mapFile); !map) {
            err << kProgram << ": " << map.error() << "\n";
            return 1;
        }
        // The configuration without a game: what it knows of executables.
        run.Game.Config = LoadConfiguration(PrepareRun(run));
        run.Game.MapFile = mapFile;
        return command.Run(run);
    }
    if (const TStatus opened = OpenGame(mapFile, run); !opened) {
        err << kProgram << ": " << opened.error() << "\n";
        return 1;
    }
    if (command.NeedsGraphics) {
        if (const TStatus loaded = LoadSceneGraphics(run.Game, run.Graphics); !loaded) {
            run.Dialogs.Notify("", loaded.error(), false);
            return 1;
        }
    }
    return command.Run(run);
}
}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const TExportOptions& options) {
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        out << OverallHelp(ExportCommands());
        return 0;
    }
    if (args.size() == 2 && (args[1] == "--version" || args[1] == "-V")) {
        out << kProgram << " " << kVersion << "\n";
        return 0;
    }
    const TCommand* known = nullptr;
    const TOutcome<TCommandLine> line = ParseCommandLine(args, ExportCommands(), known);
    if (!line) {
        err << kProgram << (known ? std::string(" ") + known->name : std::string()) << ": " << line.error() << "\n";
        // A bare program name gets the list of commands, an unknown command
        // the usage line, a command used wrongly the way to its help.
        if (args.size() < 2) err << OverallHelp(ExportCommands());
        else if (!known) err << UsageHint();
        else err << "Try '" << kProgram << " " << known->name << " --help'.\n";
        return 2;
    }
    if (line->Help) {
        out << CommandHelp(*line->Command);
        return 0;
    }
    return RunCommand(*line, out, err, options);
}
