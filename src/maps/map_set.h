// A TED5 map set: the map file (GAMEMAPS / MAPTEMP, or Keen Dreams'
// Huffman-coded file), its map header and, for a Huffman-coded file, the map
// dictionary. The map reader (map_reader.h) reads levels out of a set's
// bytes, the map writer (map_writer.h) builds a set or updates one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "maps/huffman.h"
#include "maps/level.h"

// A set as stored, viewed in bytes that the caller keeps.
struct TMapSetBytes {
    std::span<const uint8_t> Gamemaps;
    std::span<const uint8_t> Maphead;  // the whole header file, its tail included
    TMapEncoding Encoding = TMapEncoding::Carmack;
    const THuffTree* Dictionary = nullptr;  // Huffman sets
};

// A set's files as the writer gives them.
struct TMapSetFiles {
    std::vector<uint8_t> Maphead;   // RLEW tag, 100 level offsets, and any tail of the original
    std::vector<uint8_t> Gamemaps;  // the map file
    std::vector<uint8_t> Mapdict;   // the 1020-byte dictionary (Huffman sets only)
};
