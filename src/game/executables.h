// Data that a game keeps inside its DOS executable: finding and identifying
// the executable by its size through the configuration, copying the missing
// companion data out of it, and the scan that reports candidate positions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "candidates/candidate_types.h"
#include "game/kind_working_set.h"
#include "game/loaded_game.h"

// Names (without directory) of the directory's entries whose extension is
// "EXE" in any case, in listing order.
std::vector<std::string> ListExecutables(const std::string& directory);

// The executable opened for reading, unpacked when it is packed; null when it
// cannot be read.
TStreamPtr OpenGameExecutable(const std::string& path);

// The executable `name` of the map file's directory as the loading steps
// read it (unpacked when packed): read once per loaded game and kept in
// game.ExecutableImages for every later step that needs it; null when it
// cannot be read.
TStreamPtr OpenLoadedExecutable(TLoadedGame& game, const std::string& name);

// Fills the missing sources of one kind from the identified executable.
void RunExecutableStep(TLoadedGame& game, TGraphKind kind, TKindWorkingSet& set);

// One executable the scan searched: its name, its bytes as read (unpacked
// when packed) and the candidates the searches listed.
struct TScannedExecutable {
    std::string Name;
    std::vector<uint8_t> Bytes;
    TScanCandidates Candidates;
};

// Logs what the executable scanner finds in every executable of MapDir;
// each executable, once searched, is handed to `scanned` when given.
// graphFile and audioFile receive the graphics file and the audio archive
// the size searches used ("" for none).
void RunExecutableScan(const TLoadedGame& game, const std::function<void(const TScannedExecutable&)>& scanned = {},
                       std::string* graphFile = nullptr, std::string* audioFile = nullptr);

// The twelve tile values of a game section with their chained defaults, in
// the order Tile8Count, Tile8MCount, Tile16Count, Tile16MCount, Tile32Count,
// Tile32MCount, Tile8Start, Tile8MStart, Tile16Start, Tile16MStart,
// Tile32Start, Tile32MStart. spriteInfo is the section's sprite table chunk.
std::array<uint16_t, 12> ReadTileLayout(TIniParser& config, const std::string& section, int32_t spriteInfo);
