// The one way back from an edit folder to the game's files. A command reads
// the folder through the registry (edit_folder.h), hands it here with the
// loaded game and its options, and gets one planned set of files with the
// lines to print, or a refusal; it then commits the set once
// (CommitGameFiles, file_set_commit.h). Everything in the folder is read
// and checked before anything is encoded, and everything is encoded before
// anything is written: a refusal writes nothing.
//
// A level folder's level files and tilesets give the map file, map header
// (and dictionary) and the TileInfo where the game keeps it; its `graphics`
// folder the graphics archive and the page file; its `audio` folder the
// audio archive. What the folder does not hold stays as it is and is not
// written. A graphics or an audio folder gives its kinds alone, every file
// of the export needed for the graphics (as `graphics-import` has always
// read it). The headers the game reads from its executable are written into
// one copy of it with every change of the set.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "game/loaded_game.h"
#include "maps/level.h"
#include "maps/maphead.h"
#include "platform/file_set.h"
#include "roundtrip/way_back_request.h"

struct TWayBackPlan {
    std::vector<TOutputFile> Files;     // the set, in the order "Wrote" names them
    std::vector<std::string> Warnings;  // for the error stream
    std::vector<std::string> Lines;     // before "Wrote ..."
    std::vector<std::string> After;     // after it
};

TOutcome<TWayBackPlan> PlanWayBack(const TWayBackRequest& request);

// The checks every way back starts with: `folder` (named `label`, `purpose`
// saying what it must be: "the directory of the level files") is a
// directory, and OUTDIR is not the game's own directory.
TStatus CheckWayBackFolders(const TLoadedGame& game, const std::string& folder, const std::string& outDir,
                            const std::string& label, const std::string& purpose);

// "Wrote A, B into OUTDIR".
std::string WroteLine(const TWayBackPlan& plan, const std::string& outDir);
