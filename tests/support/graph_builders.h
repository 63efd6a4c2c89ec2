// Builds small graphics archives for the tests: the archive, its header of
// chunk offsets and its Huffman dictionary, from a list of expanded chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TGraphChunk {
    std::optional<std::vector<uint8_t>> data;  // nullopt: a sparse chunk
    bool Tile = false;                         // tile chunks store no length
};

struct TGraphArchiveFiles {
    std::vector<uint8_t> Graph;  // xGAGRAPH
    std::vector<uint8_t> Head;   // xGAHEAD, 3-byte entries
    std::vector<uint8_t> Dict;   // xGADICT, 1020 bytes
};

// Every chunk coded with one dictionary built from all chunk bytes.
TGraphArchiveFiles BuildGraphArchive(const std::vector<TGraphChunk>& chunks);

// The 46-byte layout file of the 23 values in their stored order.
std::vector<uint8_t> GraphicsInfoBytes(const std::vector<uint16_t>& values);

// A picture table (width, height a picture) and a sprite table (width,
// height, then seven 0 words a sprite).
std::vector<uint8_t> PictureTable(const std::vector<std::pair<uint16_t, uint16_t>>& sizes);
std::vector<uint8_t> SpriteTable(const std::vector<std::pair<uint16_t, uint16_t>>& sizes);

// Writes the three files as dir/<X>GAGRAPH.TST, <X>GAHEAD.TST, <X>GADICT.TST
// for the kind letter X.
void WriteGraphArchive(const TGraphArchiveFiles& files, const std::string& dir, char kind);
