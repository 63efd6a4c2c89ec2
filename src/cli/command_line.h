// The command line of quillmap-export: a command from a table of entries,
// each naming its positional arguments, the options it takes, its help
// text and its handler; then the options and arguments after it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/level_list.h"

struct TBatchRun;

struct TCommand {
    const char* name;
    // 1: MAPFILE; 2: MAPFILE and OUTDIR; 3: MAPFILE, EXPORTDIR and OUTDIR;
    // -1: one MAPFILE (or folder) or more, then OUTDIR
    int positional;
    bool levels, layers, jobs, json;  // the options it takes: --levels, --layers, --jobs, --json
    bool graphics;                    // needs the game's pictures
    const char* help;
    int (*run)(TBatchRun& run);  // the exit status
    bool nearest = false;        // takes --nearest
    bool opensGame = true;       // loads the game first (every command but scan)
};

struct TCommandLine {
    const TCommand* command = nullptr;
    std::vector<std::string> positional;
    std::optional<TLevelSelection> levels;
    bool layers = false, json = false, help = false, nearest = false;
    bool noScan = false;  // --no-scan: a game no section describes is not looked for in the executables
    unsigned jobs = 0;  // 0: one per core
};

// args: the process arguments, the program first. An error message for a
// wrong command line, or "" when it is right (line.command is set whenever
// the command was known).
std::string ParseCommandLine(const std::vector<std::string>& args, std::span<const TCommand> commands,
                             TCommandLine& line);
