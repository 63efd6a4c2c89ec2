// Small graphics archives built in memory for the reader tests: each chunk
// is Huffman-coded with one dictionary built from all chunk bytes, in the
// explicit-length or the tile form, optionally followed by trailer bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/graph_reader.h"

struct FixtureChunk {
    std::optional<std::vector<uint8_t>> data;  // nullopt: sparse
    bool tile = false;
    std::vector<uint8_t> trailer;  // bytes after the coded bits
};

FixtureChunk Normal(std::vector<uint8_t> data, std::vector<uint8_t> trailer = {});
FixtureChunk TileChunk(std::vector<uint8_t> data);
FixtureChunk Sparse();

// n bytes of varied content (seeded), so coded chunks do not look regular by chance.
std::vector<uint8_t> Varied(size_t n, uint32_t seed);
// An expanded font chunk: 770-byte header whose glyph 'A' starts at 770, then glyph data.
std::vector<uint8_t> FontBytes(uint32_t seed);
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b);

struct ArchiveFixture {
    std::vector<uint8_t> graph;
    std::vector<uint8_t> head;  // 3-byte entries
    std::vector<uint8_t> dict;  // 1020 bytes

    explicit ArchiveFixture(const std::vector<FixtureChunk>& chunks);
    // A reader of the class given over memory copies of the three files.
    template <typename Reader = TEGAGraphReader>
    std::shared_ptr<Reader> MakeReader(TGraphicsInfoPtr info = nullptr) const {
        auto r = std::make_shared<Reader>();
        Attach(*r, std::move(info));
        return r;
    }
    void Attach(TEGAGraphReader& r, TGraphicsInfoPtr info) const;
};

// Stream over a copy of bytes, at position 0.
StreamPtr MemoryStreamOf(const std::vector<uint8_t>& bytes);
