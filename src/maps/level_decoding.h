// Decoding one level for the programs that show it: the map reader's level
// with its messages in the words of a message box, for a map file whose
// bytes and parsed map header a loaded game keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maps/huffman.h"
#include "maps/level.h"
#include "maps/maphead.h"

// What decoding a level has to tell its user, in the words of a message box.
struct TLevelMessage {
    std::string Text;
    bool Serious = false;  // an error: no level came of it
};

// A decoded level (null when none could be decoded) and its messages: the
// errors that left no level, and the warnings about damaged planes of one
// that was decoded all the same.
struct TLevelLoad {
    TLevelPtr Map;
    std::vector<TLevelMessage> Messages;
};

// A map file as a loaded game keeps it (game/game_maps.h gives a game's).
struct TMapSource {
    std::string Location;                            // the map file, in messages and the log
    const std::vector<uint8_t>* Gamemaps = nullptr;  // its bytes; null when none were kept
    const TMaphead* Maphead = nullptr;               // null when it was not loaded
    TMapEncoding Encoding = TMapEncoding::Carmack;
    const THuffTree* Dictionary = nullptr;  // Huffman sets
};

// Decodes level `level` of the map file (map_reader.h), logging every step.
// No level and no message for a level outside 0..99; no level, with an
// error, for a map file without bytes, header or (Huffman) dictionary; no
// level, after a log line, for a level header outside the file or of an
// implausible size. A damaged plane gives a warning.
TLevelLoad DecodeLevel(const TMapSource& maps, int32_t level);
