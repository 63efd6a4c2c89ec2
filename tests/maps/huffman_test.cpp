#include <gtest/gtest.h>

#include <random>

#include "reference_decoders.h"
#include "maps/huffman.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {
// A memory stream holding `bytes`, positioned at 0.
std::shared_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes) {
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer = bytes;
    s->FSize = static_cast<int32_t>(bytes.size());
    return s;
}

std::vector<uint8_t> Drain(TMemoryStream& s) { return {s.Bytes().begin(), s.Bytes().end()}; }

// Root with two leaves: a 0 bit gives 'A' (65), a 1 bit 'B' (66).
THuffTree TwoLeafTree() {
    THuffTree t;
    t.Nodes[254] = {65, 66};
    return t;
}

// A tree with every kind of link: short and long codes, a node that links to
// itself, a link to the missing node 255 and links above 511 (low byte used).
THuffTree OddTree() {
    THuffTree t = BuildHuffTree(std::vector<uint8_t>{1, 1, 1, 2, 2, 3});
    t.Nodes[10] = {256 + 10, 300};
    t.Nodes[20] = {0x1FF, 7};
    t.Nodes[30] = {0x300 + 254, 0x2FF};
    t.Nodes[254].Bit1 = 256 + 20;
    t.Nodes[253].Bit0 = 256 + 30;
    t.Nodes[252].Bit1 = 256 + 10;
    return t;
}
}  // namespace

TEST(Huffman, DecodesLeastSignificantBitFirst) {
    struct TCase {
        int32_t length;
        std::vector<uint8_t> Expected;
    };
    const TCase cases[] = {
        {8, {66, 65, 66, 65, 65, 65, 65, 65}},  // byte 5: bits 1,0,1,0,0,0,0,0
        {3, {66, 65, 66}},
        {0, {}},
    };
    for (const TCase& c : cases) {
        auto in = StreamOf({5, 0xFF});
        auto out = CreateMemoryStream(16);
        HuffDecompress(TSource(*in), TSource(*out), TwoLeafTree(), c.length);
        EXPECT_EQ(Drain(*out), c.Expected) << c.length;
        EXPECT_EQ(in->Pos(), c.length == 0 ? 0 : 1) << "reads only the bytes it needs";
    }
}

TEST(Huffman, LengthFromTheChunk) {
    THuffTree tree = TwoLeafTree();
    auto out = CreateMemoryStream(16);
    auto zero = StreamOf({0, 0, 0, 0, 5});
    HuffDecompress(TSource(*zero), TSource(*out), tree, -1);
    EXPECT_EQ(out->Size(), 0);

    auto chunk = StreamOf(HuffCompressChunk(std::vector<uint8_t>{65, 66, 66, 65, 66}, tree).value());
    HuffDecompress(TSource(*chunk), TSource(*out), tree, -1);
    EXPECT_EQ(Drain(*out), (std::vector<uint8_t>{65, 66, 66, 65, 66}));

    // Too short to hold its length: nothing to expand, no exception.
    auto stub = StreamOf({1, 0});
    auto out2 = CreateMemoryStream(16);
    HuffDecompress(TSource(*stub), TSource(*out2), tree, -1);
    EXPECT_EQ(out2->Size(), 0);
}

TEST(Huffman, EndsEarlyAndDropsWhatTheDestinationCannotTake) {
    THuffTree tree = TwoLeafTree();
    auto in = StreamOf({0xFF});
    auto out = CreateMemoryStream(32);
    HuffDecompress(TSource(*in), TSource(*out), tree, 20);  // the source ends after 8 codes
    EXPECT_EQ(out->Size(), 8);

    auto in2 = StreamOf({0xFF, 0xFF});
    auto small = CreateMemoryStream(5);
    HuffDecompress(TSource(*in2), TSource(*small), tree, 16);
    EXPECT_EQ(Drain(*small), std::vector<uint8_t>(5, 66));
    EXPECT_EQ(in2->Pos(), 2);

    // A growable stream delivers bytes past its size; the decoder stops at the size.
    TDynamicMemoryStream dyn;
    dyn.WriteU8(0xFF);
    dyn.Seek(0);
    auto out3 = CreateMemoryStream(32);
    HuffDecompress(TSource(dyn), TSource(*out3), tree, 20);
    EXPECT_EQ(out3->Size(), 8);
}

TEST(Huffman, CheckSize) {
    THuffTree tree = TwoLeafTree();
    struct TCase {
        std::vector<uint8_t> Chunk;
        int32_t Stored, Expected, Result;
        int64_t PosAfter;
    };
    const TCase cases[] = {
        {{0xAA, 0, 0, 0}, 3, 8, 2, 1},         // 8 codes from the first byte, 2 spare
        {{0xAA, 0, 0}, 3, 24, 0, 3},           // exact fit
        {{0xAA, 0, 0}, 2, 24, -1, 2},          // the stored bytes run out first
        {{0xAA}, 5, 16, -1, 1},                // the source runs out first
        {{8, 0, 0, 0, 0xAA, 0}, 6, -1, 1, 5},  // length from the chunk, counted as stored
        {{0, 0, 0, 0}, 4, -1, 0, 4},           // empty chunk
        {{}, 4, 8, 0, 0},                      // at its end
        {{1, 0}, 2, -1, -1, 0},                // too short for its length
    };
    for (const TCase& c : cases) {
        auto in = StreamOf(c.Chunk);
        EXPECT_EQ(HuffCheckSize(in.get(), c.Stored, tree, c.Expected), c.Result) << c.Stored << " " << c.Expected;
        EXPECT_EQ(in->Pos(), c.PosAfter) << c.Stored << " " << c.Expected;
    }
    EXPECT_EQ(HuffCheckSize(nullptr, 4, tree, 8), 0);
}

TEST(Huffman, LoadsDictionaries) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams");
    for (const char* name : {"keen4-files/EGADICT.CK4", "kdreams/MAPDICT.KDR"}) {
        auto tree = LoadHuffTree(DataPath(name)).value();
        ASSERT_TRUE(tree) << name;
        auto file = ReadFileBytes(DataPath(name));
        file.resize(1020);  // EGADICT has 4 more bytes, not read
        EXPECT_EQ(HuffTreeBytes(*tree), file) << name;
    }
    // Pinned by hand: the map dictionary's root and node 0.
    auto mapdict = LoadHuffTree(DataPath("kdreams/MAPDICT.KDR")).value();
    EXPECT_EQ(mapdict->Nodes[254].Bit0, 0x1FC);
    EXPECT_EQ(mapdict->Nodes[254].Bit1, 0x1FD);
    const std::string missing = DataPath("no/such/file");
    EXPECT_EQ(LoadHuffTree(missing).error(), missing + ": cannot be opened");

    auto shortDict = StreamOf(std::vector<uint8_t>(1019, 0));
    EXPECT_EQ(LoadHuffTree(TSource(*shortDict)).error(), "the Huffman dictionary: ends after 1019 of its 1020 bytes");
    auto longDict = StreamOf(std::vector<uint8_t>(1024, 1));
    ASSERT_TRUE(LoadHuffTree(TSource(*longDict)));
    EXPECT_EQ(longDict->Pos(), 1020);
}

TEST(Huffman, RoundTrip) {
    QUILL_NEEDS_DATA("keen4-files");
    std::mt19937 rng(7);
    std::vector<uint8_t> skewed(20000);
    for (auto& b : skewed) b = static_cast<uint8_t>(std::min<unsigned>(rng() % 64, rng() % 300));
    std::vector<uint8_t> flat(5000);
    for (auto& b : flat) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> one(3000, 42);  // a single byte value: codes of length 1..

    for (std::vector<uint8_t>* data : {&skewed, &flat, &one}) {
        THuffTree tree = BuildHuffTree(*data);
        auto code = HuffCompress(*data, tree).value();
        std::vector<uint8_t> out(data->size());
        EXPECT_EQ(HuffExpand(code, out, tree), data->size());
        EXPECT_EQ(out, *data);

        // Through streams, across the decoder's input blocks.
        auto in = StreamOf(code);
        auto dest = CreateMemoryStream(static_cast<int32_t>(data->size()));
        HuffDecompress(TSource(*in), TSource(*dest), tree, static_cast<int32_t>(data->size()));
        EXPECT_EQ(Drain(*dest), *data);
        EXPECT_EQ(in->Pos(), static_cast<int64_t>(code.size()));
        auto check = StreamOf(code);
        EXPECT_EQ(
            HuffCheckSize(check.get(), static_cast<int32_t>(code.size()) + 3, tree, static_cast<int32_t>(data->size())),
            3);
    }

    // The real dictionary codes every byte.
    auto egadict = LoadHuffTree(DataPath("keen4-files/EGADICT.CK4")).value();
    auto code = HuffCompress(flat, *egadict).value();
    std::vector<uint8_t> out(flat.size());
    EXPECT_EQ(HuffExpand(code, out, *egadict), flat.size());
    EXPECT_EQ(out, flat);
}

// The fast decoder against the plain one-link-per-bit walk: random input over
// odd and real trees, every output length, the same bytes and the same input
// position afterwards.
TEST(Huffman, MatchesThePlainWalk) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams");
    std::mt19937 rng(11);
    std::vector<THuffTree> trees = {TwoLeafTree(), OddTree(), *LoadHuffTree(DataPath("kdreams/MAPDICT.KDR")).value(),
                                    *LoadHuffTree(DataPath("keen4-files/EGADICT.CK4")).value()};
    THuffTree random;
    for (auto& n : random.Nodes) n = {static_cast<uint16_t>(rng() % 520), static_cast<uint16_t>(rng() % 520)};
    trees.push_back(random);
    for (size_t t = 0; t < trees.size(); ++t) {
        for (int round = 0; round < 40; ++round) {
            std::vector<uint8_t> in(rng() % 6000);
            for (auto& b : in) b = static_cast<uint8_t>(rng());
            size_t want = rng() % 12000;
            size_t consumed = 0;
            auto expected = HuffWalkReference(in, trees[t], want, &consumed);

            std::vector<uint8_t> out(want);
            out.resize(HuffExpand(in, out, trees[t]));
            ASSERT_EQ(out, expected) << "tree " << t << " round " << round;

            auto src = StreamOf(in);
            auto dest = CreateMemoryStream(static_cast<int32_t>(want) + 1);
            HuffDecompress(TSource(*src), TSource(*dest), trees[t], static_cast<int32_t>(want));
            ASSERT_EQ(Drain(*dest), expected) << "tree " << t << " round " << round;
            ASSERT_EQ(src->Pos(), static_cast<int64_t>(consumed)) << "tree " << t << " round " << round;

            // The counting forms: the input bytes that give `want` bytes,
            // and the bytes decoded after any whole number of input bytes.
            const int64_t coded = want == 0 ? 0 : expected.size() == want ? static_cast<int64_t>(consumed) : -1;
            ASSERT_EQ(HuffCodedSize(in, trees[t], static_cast<int64_t>(want)), coded) << "tree " << t;
            const std::vector<int32_t> counts = HuffCountsPerByte(in, trees[t]);
            ASSERT_EQ(counts.size(), in.size() + 1);
            for (size_t k : {size_t{0}, in.size() / 3, in.size()}) {
                const auto prefix = HuffWalkReference(std::span(in).first(k), trees[t], SIZE_MAX);
                ASSERT_EQ(counts[k], static_cast<int32_t>(prefix.size())) << "tree " << t << " after " << k;
            }
        }
    }
}

TEST(Huffman, LinkToNode255StopsDecoding) {
    THuffTree tree = TwoLeafTree();
    tree.Nodes[254].Bit1 = 0x1FF;  // node 255 does not exist
    std::vector<uint8_t> out(8);
    EXPECT_EQ(HuffExpand(std::vector<uint8_t>{0x04}, out, tree), 2u);  // 0, 0, then the bad link
    auto in = StreamOf({0x00, 0x01, 0x00});
    auto dest = CreateMemoryStream(32);
    HuffDecompress(TSource(*in), TSource(*dest), tree, 24);
    EXPECT_EQ(dest->Size(), 8);
    EXPECT_EQ(in->Pos(), 2);
}
