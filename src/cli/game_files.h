// The game's own files as the import commands read them again and write
// their replacements: where each came from (a file beside the map file or a
// range of an executable), the name its replacement takes in OUTDIR, and
// writing a set of files so that all of them or none appear.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/game_search.h"  // AbsolutePath
#include "game/companion_files.h"
#include "game/loaded_game.h"

// Whether two paths name the same directory (or would, once created).
bool SameDirectory(const std::string& a, const std::string& b);

// Where the game's file of that kind came from, or null.
const TFileOrigin* FindGameFile(const TLoadedGame& game, TCompanion file);
// Its bytes, read again from the file or the executable (at most 64 MiB).
std::optional<std::vector<uint8_t>> GameFileBytes(const TLoadedGame& game, const TFileOrigin& file);
// The name a rebuilt file takes in OUTDIR: the file's own name on disk, or
// the usual name of one the game keeps in its executable.
std::string OutputName(const TFileOrigin& file);

struct TOutputFile {
    std::string Name;
    std::vector<uint8_t> Bytes;
};
// Writes every file into dir under a temporary name first and renames them
// only when all of them were written whole; the message of the first
// failure, or none.
std::optional<std::string> WriteAll(const std::string& dir, const std::vector<TOutputFile>& files);
