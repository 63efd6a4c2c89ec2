#include <gtest/gtest.h>

#include <random>

#include "reference_decoders.h"
#include "maps/huffman.h"
#include "maps/huffman_encoder.h"
#include "streams/memory_stream.h"

namespace {

std::vector<uint8_t> Expand(const std::vector<uint8_t>& code, const THuffTree& tree, size_t n) {
    std::vector<uint8_t> out(n);
    out.resize(HuffExpand(code, out, tree));
    return out;
}

// A chain: node k's 0 bit is the leaf k, its 1 bit leads to node k + 1
// (node 254, the root, is the chain's first node, so the chain runs 254,
// 0, 1, ... 253). Byte 254 sits at the root's 0 bit; the deepest byte,
// 255, needs 255 bits.
THuffTree ChainTree() {
    THuffTree t;
    t.Nodes[254] = {254, 256 + 0};
    for (uint16_t k = 0; k < 254; ++k) t.Nodes[k] = {k, static_cast<uint16_t>(k == 253 ? 255 : 256 + k + 1)};
    return t;
}

}  // namespace

TEST(HuffEncoder, CodesAreTheShortestWalks) {
    // The root's 0 bit is 'A'; its 1 bit leads to node 0, whose links are
    // 'A' again (a longer walk to the same byte) and 'B'.
    THuffTree t;
    t.Nodes[254] = {65, 256 + 0};
    t.Nodes[0] = {65, 66};
    // A A B A: bits 0, 0, 1 1, 0 -> 0b01100 (least significant first).
    auto code = HuffCompress(std::vector<uint8_t>{65, 65, 66, 65}, t);
    ASSERT_TRUE(code) << code.error();
    EXPECT_EQ(*code, std::vector<uint8_t>{0x0C});
    EXPECT_EQ(Expand(*code, t, 4), (std::vector<uint8_t>{65, 65, 66, 65}));
}

TEST(HuffEncoder, RefusesBytesWithoutACode) {
    // Only 'A' and 'B' are leaves; links to node 255 and cycles lead nowhere.
    THuffTree t;
    t.Nodes[254] = {65, 256 + 3};
    t.Nodes[3] = {256 + 255, 256 + 4};
    t.Nodes[4] = {256 + 3, 66};
    THuffEncoder enc(t);
    EXPECT_TRUE(enc.HasCode(65));
    EXPECT_TRUE(enc.HasCode(66));
    EXPECT_FALSE(enc.HasCode(0));
    EXPECT_EQ(enc.FirstUncoded(std::vector<uint8_t>{65, 66, 7, 9}), 7);
    EXPECT_EQ(enc.FirstUncoded(std::vector<uint8_t>{66, 65}), -1);
    auto refused = enc.Compress(std::vector<uint8_t>{65, 9});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the byte value 9 has no code in the Huffman dictionary");
    EXPECT_THROW((void)HuffCompress(std::vector<uint8_t>{1}, t).value(), std::runtime_error);

    auto ok = enc.Compress(std::vector<uint8_t>{66, 65, 66});
    ASSERT_TRUE(ok);
    EXPECT_EQ(Expand(*ok, t, 3), (std::vector<uint8_t>{66, 65, 66}));
}

TEST(HuffEncoder, CodesOfEveryLengthUpTo255Bits) {
    THuffTree t = ChainTree();
    THuffEncoder enc(t);
    std::vector<uint8_t> all(256);
    for (int b = 0; b < 256; ++b) all[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
    EXPECT_EQ(enc.FirstUncoded(all), -1);
    std::mt19937 rng(5);
    std::vector<uint8_t> data(700);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    data.push_back(255);
    auto code = enc.Compress(data);
    ASSERT_TRUE(code);
    EXPECT_EQ(Expand(*code, t, data.size()), data);
    // Byte 255 alone: its walk is 255 one bits, 32 bytes with the padding.
    auto deepest = enc.Compress(std::vector<uint8_t>{255});
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->size(), 32u);
    EXPECT_EQ(HuffWalkReference(*deepest, t, 1), std::vector<uint8_t>{255});
}

TEST(HuffEncoder, BuiltTreesCodeEveryByteAndTheirFileReadsBack) {
    for (const std::vector<uint8_t>& sample : {std::vector<uint8_t>{}, std::vector<uint8_t>(1000, 7)}) {
        THuffTree t = BuildHuffTree(sample);
        THuffEncoder enc(t);
        for (int b = 0; b < 256; ++b) EXPECT_TRUE(enc.HasCode(static_cast<uint8_t>(b))) << b;
        auto bytes = HuffTreeBytes(t);
        ASSERT_EQ(bytes.size(), 1020u);
        auto stream = std::make_shared<TMemoryStream>();
        stream->FBuffer = bytes;
        stream->FSize = 1020;
        auto back = LoadHuffTree(TSource(*stream)).value();
        ASSERT_TRUE(back);
        EXPECT_EQ(HuffTreeBytes(*back), bytes);
    }
}

TEST(HuffEncoder, ChunkStartsWithItsLength) {
    THuffTree t = BuildHuffTree({});
    auto chunk = HuffCompressChunk(std::vector<uint8_t>{1, 2, 3}, t);
    ASSERT_TRUE(chunk);
    ASSERT_GE(chunk->size(), 4u);
    EXPECT_EQ((std::vector<uint8_t>(chunk->begin(), chunk->begin() + 4)), (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(Expand(std::vector<uint8_t>(chunk->begin() + 4, chunk->end()), t, 3), (std::vector<uint8_t>{1, 2, 3}));
}
