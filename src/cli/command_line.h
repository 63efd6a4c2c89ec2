// The command line of quillmap-export: a command from a table of entries,
// each naming its operands, the options it takes, its help text and its
// handler; then the options and operands after it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/level_list.h"
#include "base/outcome.h"

struct TBatchRun;

struct TCommand {
    const char* name = "";
    // The operands by name, e.g. "MAPFILE OUTDIR"; a name ending in "..."
    // stands for one or more of it ("MAPFILE... OUTDIR").
    const char* Operands = "MAPFILE";
    // The options it takes: --levels LIST, --layers, --markers, --json, --nearest,
    // --jobs N, --skip-unreadable.
    bool TakesLevels = false, TakesLayers = false, TakesMarkers = false, TakesJson = false, TakesNearest = false,
         TakesJobs = false;
    bool TakesSkipUnreadable = false;  // --skip-unreadable
    bool TakesStrict = false;          // --strict
    bool TakesPlay = false;            // --level N, --map FILE, --dosbox PATH, --detach
    bool NeedsGraphics = false;        // the game's pictures are loaded before the handler runs
    bool OpensGame = true;             // the game is loaded first (every command but scan)
    // One line for the overall help, and the paragraph after the command's usage line.
    const char* Summary = "";
    const char* Details = "";
    int (*Run)(TBatchRun& Run) = nullptr;  // the exit status
};

struct TCommandLine {
    const TCommand* Command = nullptr;
    std::vector<std::string> Positional;
    std::optional<TLevelSelection> Levels;
    bool Layers = false, Json = false, Help = false, Nearest = false;
    bool Markers = false;         // --markers: the composed picture with the objects' icons and markers' labels
    bool NoScan = false;          // --no-scan: a game no section describes is not looked for in the executables
    bool SkipUnreadable = false;  // --skip-unreadable: folders that cannot be read are no failure
    unsigned Jobs = 0;            // 0: one per core
    bool Strict = false;          // --strict: an edited level past one of the game's limits is refused
    // play: --level N (-1: none; kLevelOfMap for "--level map": the level of
    // --map's name "Level n.tmx"), --map FILE (a map in the edit folder),
    // --dosbox PATH, --detach.
    static constexpr int kLevelOfMap = -2;
    int Level = -1;
    std::string Map, Dosbox;
    bool Detach = false;
};

// The operands by name, and whether the first may be given more than once.
struct TOperands {
    std::vector<std::string> Names;
    bool Repeated = false;
    size_t Optional = 0;  // the last ones, named in brackets: "[EDITDIR]"
};
TOperands CommandOperands(const TCommand& command);

// "levels MAPFILE OUTDIR [--levels LIST] [--layers] [--markers] [--jobs N]": the
// command, its operands and its options, from its table entry.
std::string UsageLine(const TCommand& command);
// "Usage: quillmap-export <usage line>" and the details: COMMAND --help.
std::string CommandHelp(const TCommand& command);
// The program's usage line and where its help is, for a command line whose
// command is unknown.
std::string UsageHint();
// The program's --help: every command of the table with its usage line and summary.
std::string OverallHelp(std::span<const TCommand> commands);

// The command whose name is nearest a mistyped one (by edit distance, case
// aside), null when none is near enough to be what was meant.
const TCommand* ClosestCommand(const std::string& typed, std::span<const TCommand> commands);

// args: the process arguments, the program first. The line, or the reason
// it is wrong; `known` is set whenever the command was known, for the hint
// that points at its help.
TOutcome<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::span<const TCommand> commands,
                                        const TCommand*& known);
