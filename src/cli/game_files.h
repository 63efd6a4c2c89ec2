// The import commands' output: the rebuilt game files written into OUTDIR
// so that all of them or none appear, and the check that OUTDIR is not the
// game's own directory. The originals they rebuild are the bytes the loaded
// game keeps in its file origins (game/file_origins.h); their names come
// from OutputName (game/file_origins.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/game_search.h"  // AbsolutePath
#include "streams/outcome.h"

// Whether two paths name the same directory (or would, once created).
bool SameDirectory(const std::string& a, const std::string& b);

struct TOutputFile {
    std::string Name;
    std::vector<uint8_t> Bytes;
};
// Writes every file into dir (created when missing): each is first written
// whole under a temporary name, and only when all of them are, each takes
// its name (a file already there is set aside until all have); when any step
// fails, none of the new files is left and the files that were there are as
// they were. The reason of the first failure, naming the file.
Status WriteAll(const std::string& dir, const std::vector<TOutputFile>& files);
