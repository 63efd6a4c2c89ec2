// Reading TED5 map sets over byte views, the mirror of map_writer.h: the
// levels of a map file, or one of them, out of the file's bytes, its map
// header, its encoding and its dictionary.
//
// A level is found at the offset the map header gives it: its 38-byte
// header (level_header.h; Huffman-coded in a Huffman set), then each plane
// at the offset the header names. A Carmack or Huffman plane starts with its
// 16-bit expanded length; an RLEW-only plane is the number of bytes the
// header gives. Every step is written to the log. A plane whose RLEW length
// does not match the level's size, or whose Carmack code stops before the
// plane is full, gives a warning and the level all the same; a level header
// outside the file or of an implausible size gives no level.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "maps/map_set.h"
#include "maps/maphead.h"

// A level read, with the warnings about its damaged planes ("Warning: ...",
// in the order the planes were read).
struct TLevelRead {
    TLevel Level;
    std::vector<std::string> Warnings;
};

// Level `level` of the map file `gamemaps` whose map header is `head`
// (parsed already: a loaded game keeps it so). `location` names the file in
// the log. A Huffman set needs its dictionary. The failure is the reason the
// log was given ("No level header at position ...").
TOutcome<TLevelRead> ReadLevel(std::span<const uint8_t> gamemaps, const TMaphead& head, TMapEncoding encoding,
                               const THuffTree* dictionary, uint8_t level, std::string_view location);

// Level `level` (0..99) of a set: its map header parsed from set.Maphead.
TOutcome<TLevelRead> ReadMapLevel(const TMapSetBytes& set, uint8_t level, std::string_view location = "the map file");

// Every level of a set, by number: a slot whose offset is 0 or -1 holds
// none. The first level that cannot be read fails the set, named by number.
struct TMapSetRead {
    std::vector<std::optional<TLevel>> Levels;  // kLevelSlots entries
    std::vector<std::string> Warnings;          // "level n: Warning: ..."
};
TOutcome<TMapSetRead> ReadMapSet(const TMapSetBytes& set, std::string_view location = "the map file");
