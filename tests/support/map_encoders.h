// Encoders for the level formats, for building synthetic game files in tests,
// fuzz seeds and benchmarks: RLEW, Carmack and a whole map set (map header +
// map file) in any of the three level encodings; the Huffman code comes from
// maps/huffman_encoder.h. All multi-byte values are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "huff_walk_reference.h"
#include "maps/huffman.h"
#include "maps/huffman_encoder.h"

// --- RLEW ---------------------------------------------------------------
// RLEW data of `words`: first the expanded length in bytes (2 × words.size()),
// then the code. Runs of 3 or more equal words, and every word equal to the
// tag, become tag, count, value; other words stand as themselves.
std::vector<uint16_t> RlewCompress(std::span<const uint16_t> words, uint16_t tag);

// --- Carmack ------------------------------------------------------------
struct CarmackOptions {
    bool nearCopies = true;  // tag 0xA7: count, distance byte back from the write position
    bool farCopies = true;   // tag 0xA8: count, word index from the start of the buffer
};
// The stored form of one plane: the expanded length in bytes (2 × words.size())
// as a 16-bit word, then the Carmack code of `words`. Words whose high byte is
// 0xA7 or 0xA8 are escaped (tag with count 0, then the low byte).
std::vector<uint8_t> CarmackCompress(std::span<const uint16_t> words, const CarmackOptions& options = {});

// Plain word-by-word expansions, kept as the references the fast decoders
// must match: Carmack code into n words (a zeroed buffer; a copy that does
// not fit, reaches before the start or beyond the end stops it), and RLEW code
// (without its length word) into a zeroed plane of `size` words.
std::vector<uint16_t> CarmackExpandReference(std::span<const uint8_t> code, size_t n);
std::vector<uint16_t> RlewExpandReference(std::span<const uint16_t> code, uint16_t tag, size_t size);

// Little-endian bytes of 16-bit words and back.
std::vector<uint8_t> WordsToBytes(std::span<const uint16_t> words);
std::vector<uint16_t> BytesToWords(std::span<const uint8_t> bytes);

// --- Map sets -----------------------------------------------------------
struct MapLevel {
    uint16_t Width = 0;
    uint16_t Height = 0;
    std::string Name;  // at most 16 bytes are stored
    // Width × Height values each; an empty plane is stored as absent (offset 0).
    std::array<std::vector<uint16_t>, 3> Planes;
};

enum class MapEncoding { Carmack, RlewOnly, Huffman };

struct MapSetFiles {
    std::vector<uint8_t> Maphead;  // 402 bytes: RLEW tag and 100 level offsets
    std::vector<uint8_t> Gamemaps;  // "TED5v1.0", then each level's planes followed by its header
    std::vector<uint8_t> Mapdict;   // the 1020-byte dictionary (Huffman sets only)
};

// Levels by number (index 0..99); a level without value gets offset 0. For a
// Huffman set the dictionary is `tree`, or, when null, one built from the data.
MapSetFiles BuildMapSet(const std::vector<std::optional<MapLevel>>& levels, uint16_t tag, MapEncoding encoding,
                        const THuffTree* tree = nullptr);
