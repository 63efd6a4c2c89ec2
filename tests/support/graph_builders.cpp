/*
 * Builds graphics archives and their tables in memory and writes the three archive files to disk.
 * BuildGraphArchive derives one Huffman tree from the chunks and codes them with it; the table
 * functions make byte strings that can serve as chunk data.
 */
#include "graph_builders.h"

#include "graphics/archive_writer.h"
#include "maps/huffman_encoder.h"
#include "test_support.h"

namespace {
// Low byte first: 0x1234 is stored as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

TGraphArchiveFiles BuildGraphArchive(const std::vector<TGraphChunk>& chunks) {
    std::vector<uint8_t> sample;
    std::vector<std::optional<TChunkReplacement>> content;
    for (const auto& c : chunks) {
        if (c.data) sample.insert(sample.end(), c.data->begin(), c.data->end());
        // A sparse chunk keeps its place as an empty entry, so the chunks after it keep their
        // numbers.
        content.push_back(c.data ? std::optional<TChunkReplacement>({*c.data, c.Tile}) : std::nullopt);
    }
    const THuffTree tree = BuildHuffTree(sample);
    TRebuiltArchive archive = WriteNewArchive(content, tree, 3).value();
    return {std::move(archive.Graph), std::move(archive.Head), HuffTreeBytes(tree)};
}

std::vector<uint8_t> GraphicsInfoBytes(const std::vector<uint16_t>& values) {
    std::vector<uint8_t> out;
    // Missing values become 0 and values past the 23rd are dropped, so the size is 46 bytes for a
    // list of whatever length.
    for (size_t i = 0; i < 23; ++i) PutU16(out, i < values.size() ? values[i] : 0);
    return out;
}

std::vector<uint8_t> PictureTable(const std::vector<std::pair<uint16_t, uint16_t>>& sizes) {
    std::vector<uint8_t> out;
    for (auto [w, h] : sizes) {
        PutU16(out, w);
        PutU16(out, h);
    }
    return out;
}

std::vector<uint8_t> SpriteTable(const std::vector<std::pair<uint16_t, uint16_t>>& sizes) {
    std::vector<uint8_t> out;
    for (auto [w, h] : sizes) {
        PutU16(out, w);
        PutU16(out, h);
        // With width and height this makes 9 words, the 18 bytes of a sprite entry.
        for (int i = 0; i < 7; ++i) PutU16(out, 0);
    }
    return out;
}

void WriteGraphArchive(const TGraphArchiveFiles& files, const std::string& dir, char kind) {
    const std::string k(1, kind);
    WriteFileBytes(dir + "/" + k + "GAGRAPH.TST", files.Graph);
    WriteFileBytes(dir + "/" + k + "GAHEAD.TST", files.Head);
    WriteFileBytes(dir + "/" + k + "GADICT.TST", files.Dict);
}
