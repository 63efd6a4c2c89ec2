// The games of a batch run over many: map files found in folders, and one
// distinct output folder name for each.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/companion_files.h"  // IsMapFileName
#include "base/outcome.h"

// The map files under dir, searched through every folder below it:
// GAMEMAPS.*, MAPTEMP.* and the map_file names of the shipped game sections
// (KDREAMS.MAP) in any case, sorted by path.
// Symbolic links to folders are not followed (no loops). A folder that
// cannot be read is passed over and, with `unreadable`, listed there ("the
// folder PATH (reason)", sorted), and so is a folder deeper than the limit
// (a game at the limit's depth is found) and a map file's name on anything
// but a file or a link to one ("the map file PATH (reason)": a pipe, a
// dangling link). The walk reads each entry once and
// stops with a reason after as many entries as the limit (game collections
// are a few levels deep and a few thousand files).
struct TSearchLimits {
    int Depth = 32;
    size_t Entries = 1000000;
};
TOutcome<std::vector<std::string>> FindMapFiles(const std::string& dir, const TSearchLimits& limits = {},
                                                std::vector<std::string>* unreadable = nullptr);
// One output folder name per map file, in order: the name of the folder that
// holds it ("game" for none); a name already given (in any case) gets "-2",
// "-3"... until it is new.
std::vector<std::string> GameFolderNames(const std::vector<std::string>& maps);
// The path made absolute and normal (as given when that fails).
std::string AbsolutePath(const std::string& path);
