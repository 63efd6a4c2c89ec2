// Small graphics archives built in memory for the reader tests: each chunk
// is Huffman-coded with one dictionary built from all chunk bytes, in the
// explicit-length or the tile form, optionally followed by trailer bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/graph_archive.h"
#include "graphics/graphics.h"
#include "graphics/layout_detection.h"

struct TFixtureChunk {
    std::optional<std::vector<uint8_t>> data;  // nullopt: sparse
    bool Tile = false;
    std::vector<uint8_t> Trailer;  // bytes after the coded bits
};

TFixtureChunk Normal(std::vector<uint8_t> data, std::vector<uint8_t> trailer = {});
TFixtureChunk TileChunk(std::vector<uint8_t> data);
TFixtureChunk Sparse();

// n bytes of varied content (seeded), so coded chunks do not look regular by chance.
std::vector<uint8_t> Varied(size_t n, uint32_t seed);
// An expanded font chunk: 770-byte header whose glyph 'A' starts at 770, then glyph data.
std::vector<uint8_t> FontBytes(uint32_t seed);
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b);

struct TArchiveFixture {
    std::vector<uint8_t> Graph;
    std::vector<uint8_t> head_;  // 3-byte entries
    std::vector<uint8_t> dict_;  // 1020 bytes

    explicit TArchiveFixture(const std::vector<TFixtureChunk>& chunks);
    // The header and dictionary as loaded from the fixture's bytes.
    TEGAHEADPtr Head() const;
    THuffTreePtr Dict() const;
    // The archive over copies of the three files; `head` (one a test has
    // damaged) in place of the fixture's own when given.
    TGraphArchive Archive(TEGAHEADPtr head_ = nullptr) const;
    // The archive's layout as detection finds it in the video kind, starting
    // from `info` when given (the game section's default table chunks).
    TDetectedLayout Detect(TVideoLayout kind = TVideoLayout::EGA, const TGraphicsInfo* info = nullptr) const;
    // Graphics over the archive and that layout, in the kind's default colours.
    TGraphics Graphics(TVideoLayout kind = TVideoLayout::EGA, const TGraphicsInfo* info = nullptr) const;
};

// Graphics over an archive with a given layout, in the kind's default colours.
TGraphics GraphicsOf(const TGraphArchive& archive, TGraphicsLayout layout, TVideoLayout kind = TVideoLayout::EGA);

// Stream over a copy of bytes, at position 0.
TStreamPtr MemoryStreamOf(const std::vector<uint8_t>& bytes);
