// One run of a quillmap-export command: the command line, the output
// streams, the loaded game with its pictures, and the steps the level
// commands share (decoding the chosen levels in order, writing their files
// on the worker pool).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/batch_dialogs.h"
#include "cli/command_line.h"
#include "cli/export_options.h"
#include "game/loaded_game.h"
#include "names/level_names.h"  // LevelStem
#include "maps/level_decoding.h"
#include "platform/write_report.h"
#include "scene/scene_graphics.h"
#include "base/outcome.h"

extern const char* const kProgram;  // "quillmap-export"
extern const char* const kVersion;  // the project's version, "1.0.0"

// The levels of a run's game as decoded so far, by number: every step of the
// run that needs a level (all writes its images, JSON, TMX and info.json)
// shares one decoding of it, and its messages are printed once.
using TLevelDecodings = std::map<int32_t, TLevelLoad>;

struct TBatchRun {
    const TCommandLine& Line;
    std::ostream& Out;
    std::ostream& Err;
    const TExportOptions& Options;
    TBatchDialogs& Dialogs;
    TLoadedGame Game;
    TSceneGraphics Graphics;  // loaded for the commands that need pictures
    std::string Dir;          // OUTDIR ending in "/", "" for a command without one
    // Shared with a run over the same game (all's info.json).
    std::shared_ptr<TLevelDecodings> Decoded = std::make_shared<TLevelDecodings>();
};

struct TDecodedLevel {
    int32_t Number = 0;
    TLevelPtr Map;
};

// Starts a run: the modules and the log, the program's directory entered
// when the options say so. Returns the configuration file to read.
std::string PrepareRun(const TBatchRun& run);

// Succeeds for a regular file; otherwise why path is no map file to open:
// "cannot read the map file '<path>': no such file"; for a folder, the map
// files in it: "'<path>' is a folder; the map file in it is GAMEMAPS.CK4".
TStatus CheckMapFile(const std::string& path);

// Opens the game of a map file into run.Game (the configuration read, the
// log started). The reason when it cannot be; the loader's own messages
// went to run.Dialogs (but its question whether to open a file that is no
// map file: the reason says so instead).
TStatus OpenGame(const std::string& mapFile, TBatchRun& run);

// Level numbers in increasing order as a reader counts them, runs as
// ranges: "0-17 and 20", "0-15, 17 and 20", "3".
std::string LevelRanges(const std::vector<int>& levels);

// Level n of run.Game, decoded on the first call (its messages printed then,
// after "Level n: ") and kept in run.Decoded for the calls after it.
const TLevelLoad& LevelDecoding(TBatchRun& run, int32_t level);

// Prints the level decoder's messages on the error stream, each after "Level n: ".
void PrintLevelMessages(TBatchRun& run, int32_t level, const TLevelLoad& load);

// The chosen levels (every level of the map file without a choice) decoded
// one after another, so the log and the messages come in level order. A
// level that cannot be decoded or had to report damaged data, and one asked
// for that the map file does not have, are reported on the error stream and
// left out: the commands write the others and end with status 1, the import
// refuses. A partial result, so the levels and the numbers left out, not an
// Outcome.
struct TDecodedLevels {
    std::vector<TDecodedLevel> Levels;
    std::vector<int32_t> LeftOut;
};
TDecodedLevels DecodeLevels(TBatchRun& run);

// Runs write(level, report) for every level on the worker pool; each job
// owns its level and its files and adds the outcome of each file to its
// report. Every file that could not be written is named on the error stream
// with the reason, in level order. False when any failed.
bool WriteLevels(TBatchRun& run, const std::vector<TDecodedLevel>& levels,
                 const std::function<void(const TDecodedLevel&, TWriteReport&)>& write);

// Names each file of the report that could not be written, with the reason,
// on the error stream, each line after prefix. False when there was one.
bool PrintUnwritten(TBatchRun& run, const TWriteReport& report, const std::string& prefix);

// The whole text at path, written under a temporary name until complete.
TStatus WriteText(const std::string& path, const std::string& text);
