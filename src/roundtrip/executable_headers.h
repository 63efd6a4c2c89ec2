// The game's executable written with the header files an import has just
// rebuilt, for a game that reads them from its own program (Keen 4 as
// shipped): the new bytes at the places its game section gives, the
// program unpacked when it was LZEXE-packed. Added to the files an import
// writes, so that OUTDIR copied over the game gives the game what quillmap
// shows.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "roundtrip/file_set_commit.h"
#include "exe/exe_writer.h"
#include "game/companion_files.h"
#include "game/loaded_game.h"
#include "base/outcome.h"

struct TRebuiltHeader {
    TCompanion File;
    std::span<const uint8_t> Bytes;
};

struct TExecutableOutput {
    std::optional<TOutputFile> File;  // none: the game reads none of these headers from an executable
    std::string Note;                 // what the command says about it (one line, "" without a file)
};

// The executable with every rebuilt header that the game keeps a copy of in
// it; no file when those copies already hold the new bytes; a refusal
// (naming what the user must do) when it cannot be written.
// `ranges` are further bytes to write into the executable of that name (the
// game's TileInfo, when it was copied out of its program).
struct TExecutableRange {
    std::string Executable;
    TExeReplacement Replacement;
};
TOutcome<TExecutableOutput> ExecutableWithHeaders(const TLoadedGame& game, const std::vector<TRebuiltHeader>& headers,
                                                  const std::vector<TExecutableRange>& ranges = {});
