// Rebuilding a graphics archive: untouched archives come back byte for
// byte, a replaced chunk is coded with the game's dictionary and expands to
// its new bytes, and everything else keeps its stored bytes.
#include <gtest/gtest.h>

#include "graph_builders.h"
#include "graphics/archive_writer.h"
#include "graphics/egahead.h"
#include "maps/huffman.h"
#include "maps/huffman_encoder.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

struct TArchive {
    std::vector<uint8_t> Graph, HeadBytes;
    TEGAHEADPtr Head;
    THuffTreePtr Dict;
    int width = 3;

    TArchiveSource Source() const {
        TArchiveSource s;
        s.Graph = Graph;
        s.Head = Head.get();
        s.EntryWidth = width;
        s.HeadTrailer = std::span<const uint8_t>(HeadBytes).subspan(static_cast<size_t>(Head->EntryCount) * width);
        s.Dict = Dict.get();
        return s;
    }
};

TArchive Load(const std::vector<uint8_t>& graph, const std::vector<uint8_t>& headBytes,
              const std::vector<uint8_t>& dictBytes, uint8_t headWidth = kEgaHeadDetect) {
    TArchive a;
    a.Graph = graph;
    a.HeadBytes = headBytes;
    TMemoryStream h;
    h.FBuffer = headBytes;
    h.FSize = static_cast<int32_t>(headBytes.size());
    a.Head = LoadEGAHead(::TSource(h), headWidth);
    TMemoryStream d;
    d.FBuffer = dictBytes;
    d.FSize = static_cast<int32_t>(dictBytes.size());
    a.Dict = LoadHuffTree(::TSource(d)).value();
    a.width = HeadEntryWidth(static_cast<int64_t>(headBytes.size()), a.Head->EntryCount);
    return a;
}

TArchive LoadReal(const std::string& dir, const std::string& graph, const std::string& head, const std::string& dict) {
    return Load(ReadFileBytes(DataPath(dir + "/" + graph)), ReadFileBytes(DataPath(dir + "/" + head)),
                ReadFileBytes(DataPath(dir + "/" + dict)));
}

// The expanded bytes of chunk i of an archive (explicit-length form).
std::vector<uint8_t> Expand(const TRebuiltArchive& a, const THuffTree& dict, int32_t i, int width) {
    const size_t at = static_cast<size_t>(i) * width;
    uint32_t offset = 0;
    for (int b = 0; b < width; ++b) offset |= uint32_t{a.Head[at + b]} << (8 * b);
    const uint8_t* p = a.Graph.data() + offset;
    const uint32_t length = p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24;
    std::vector<uint8_t> out(length);
    HuffExpand(std::span<const uint8_t>(p + 4, a.Graph.size() - offset - 4), out, dict);
    return out;
}

TEST(RebuildArchive, UntouchedArchivesComeBackByteForByte) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    const TArchive archives[] = {
        LoadReal("keen4-files", "EGAGRAPH.CK4", "EGAHEAD.CK4", "EGADICT.CK4"),
        LoadReal("kdreams", "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"),
        LoadReal("wolf3d", "VGAGRAPH.WL1", "VGAHEAD.WL1", "VGADICT.WL1"),
    };
    const int widths[] = {3, 4, 3};
    for (size_t k = 0; k < std::size(archives); ++k) {
        const TArchive& a = archives[k];
        EXPECT_EQ(a.width, widths[k]);
        TRebuiltArchive r = RebuildArchive(a.Source(), {}).value();
        EXPECT_TRUE(r.Graph == a.Graph) << k;
        EXPECT_TRUE(r.Head == a.HeadBytes) << k;
    }
}

TEST(RebuildArchive, ReplacedChunkIsCodedAndTheRestKeepsItsBytes) {
    QUILL_NEEDS_DATA("keen4-files");
    const TArchive a = LoadReal("keen4-files", "EGAGRAPH.CK4", "EGAHEAD.CK4", "EGADICT.CK4");
    // Chunk 6 is Keen 4's first picture; give it other content of another length.
    std::vector<uint8_t> picture(4 * 5 * 7);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 13);
    TRebuiltArchive r = RebuildArchive(a.Source(), {{6, {picture, false}}}).value();
    EXPECT_EQ(Expand(r, *a.Dict, 6, 3), picture);
    ASSERT_EQ(r.Head.size(), a.HeadBytes.size());

    // Every other chunk: the same stored bytes, moved by the change in length.
    const TEGAHEADPtr& old = a.Head;
    TMemoryStream h;
    h.FBuffer = r.Head;
    h.FSize = static_cast<int32_t>(r.Head.size());
    TEGAHEADPtr now = LoadEGAHead(TSource(h), kEgaHeadThreeBytes);
    ASSERT_EQ(now->EntryCount, old->EntryCount);
    for (int32_t i = 0; i < old->EntryCount - 1; ++i) {
        if (i == 6) continue;
        ASSERT_EQ(now->Offsets[i] < 0, old->Offsets[i] < 0) << i;
        if (old->Offsets[i] < 0) continue;
        ASSERT_EQ(now->Sizes[i], old->Sizes[i]) << i;
        ASSERT_TRUE(std::equal(a.Graph.begin() + old->Offsets[i], a.Graph.begin() + old->Offsets[i] + old->Sizes[i],
                               r.Graph.begin() + now->Offsets[i]))
            << i;
    }
    EXPECT_EQ(now->Offsets.back(), static_cast<int32_t>(r.Graph.size()));
}

// A chunk that shrinks keeps its place and so does every header entry (a
// header inside the game's executable still fits); one that grows pushes
// the chunks after it on only until the space a shrunk chunk left is used up.
TEST(RebuildArchive, ChunksStayInPlaceUnlessPushed) {
    QUILL_NEEDS_DATA("keen4-files");
    const TArchive a = LoadReal("keen4-files", "EGAGRAPH.CK4", "EGAHEAD.CK4", "EGADICT.CK4");
    auto entries = [](const TRebuiltArchive& r) {
        TMemoryStream h;
        h.FBuffer = r.Head;
        h.FSize = static_cast<int32_t>(r.Head.size());
        return LoadEGAHead(TSource(h), kEgaHeadThreeBytes)->Offsets;
    };
    TRebuiltArchive untouched = RebuildArchive(a.Source(), {}).value();
    // Keen 4's first picture (chunk 6), cut to about a quarter: its code
    // shrinks. The free space it leaves is filled as the games' tools padded
    // chunks (a zero byte when odd, "!ID!" signatures), which takes a gap of
    // 4k or 4k + 1 bytes: the cut is chosen to leave one.
    const std::vector<uint8_t> picture = Expand(untouched, *a.Dict, 6, 3);
    ASSERT_GT(picture.size(), 400u);
    const size_t extent = static_cast<size_t>(a.Head->Offsets[7] - a.Head->Offsets[6]);
    std::vector<uint8_t> shrunk;
    for (size_t cut = picture.size() / 4; shrunk.empty(); ++cut) {
        std::vector<uint8_t> bytes(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(cut));
        if ((extent - 4 - HuffCompress(bytes, *a.Dict)->size()) % 4 < 2) shrunk = bytes;
    }
    TRebuiltArchive r = RebuildArchive(a.Source(), {{6, {shrunk, false}}}).value();
    EXPECT_EQ(Expand(r, *a.Dict, 6, 3), shrunk);
    EXPECT_EQ(r.Head, a.HeadBytes);
    EXPECT_EQ(r.Graph.size(), a.Graph.size());
    // Outside chunk 6's old place every byte is the game's.
    const size_t from = static_cast<size_t>(a.Head->Offsets[6]), to = static_cast<size_t>(a.Head->Offsets[7]);
    EXPECT_TRUE(std::equal(a.Graph.begin(), a.Graph.begin() + static_cast<std::ptrdiff_t>(from), r.Graph.begin()));
    EXPECT_TRUE(std::equal(a.Graph.begin() + static_cast<std::ptrdiff_t>(to), a.Graph.end(),
                           r.Graph.begin() + static_cast<std::ptrdiff_t>(to)));

    // Chunk 6 grown by a few bytes of noise, chunk 8 shrunk to nothing much:
    // entries 7 and 8 move on, 9 and after are back in place.
    std::vector<uint8_t> grown = picture;
    for (size_t i = 0; i < 64; ++i) grown.push_back(static_cast<uint8_t>(i * 37 + 11));
    TRebuiltArchive g = RebuildArchive(a.Source(), {{6, {grown, false}}, {8, {{1, 2, 3}, false}}}).value();
    EXPECT_EQ(Expand(g, *a.Dict, 6, 3), grown);
    EXPECT_EQ(Expand(g, *a.Dict, 8, 3), (std::vector<uint8_t>{1, 2, 3}));
    const std::vector<int32_t> before = a.Head->Offsets, after = entries(g);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (i == 7 || i == 8) {
            EXPECT_GT(after[i], before[i]) << i;
        } else {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    }
    EXPECT_EQ(g.Graph.size(), a.Graph.size());
}

TEST(RebuildArchive, FormsSparseChunksAndHeaderShape) {
    // Chunks: an explicit-length chunk, a sparse one, a tile chunk.
    const std::vector<TGraphChunk> chunks = {
        {std::vector<uint8_t>{1, 2, 3}, false}, {std::nullopt, true}, {std::vector<uint8_t>{4, 5, 6, 7}, true}};
    const TGraphArchiveFiles files = BuildGraphArchive(chunks);
    TArchive a = Load(files.Graph, files.Head, files.Dict);
    // Replace the tile and fill the sparse chunk: the tile keeps its form
    // (no length), the sparse chunk becomes a real explicit-length chunk.
    TRebuiltArchive r = RebuildArchive(a.Source(), {{1, {{9, 9}, false}}, {2, {{7, 6, 5, 4}, true}}}).value();
    TMemoryStream h;
    h.FBuffer = r.Head;
    h.FSize = static_cast<int32_t>(r.Head.size());
    TEGAHEADPtr now = LoadEGAHead(TSource(h), kEgaHeadThreeBytes);
    ASSERT_EQ(now->EntryCount, 4);
    EXPECT_EQ(Expand(r, *a.Dict, 1, 3), (std::vector<uint8_t>{9, 9}));
    std::vector<uint8_t> tile(4);
    HuffExpand(std::span<const uint8_t>(r.Graph).subspan(static_cast<size_t>(now->Offsets[2])), tile, *a.Dict);
    EXPECT_EQ(tile, (std::vector<uint8_t>{7, 6, 5, 4}));
    EXPECT_EQ(now->Sizes[2], static_cast<int32_t>(HuffCompress(tile, *a.Dict)->size()));

    // Untouched, a sparse chunk stays sparse; 4-byte entries and the bytes
    // past the header's last whole entry are kept.
    std::vector<uint8_t> wide;
    for (int32_t o : a.Head->Offsets)
        for (int b = 0; b < 4; ++b) wide.push_back(static_cast<uint8_t>(static_cast<uint32_t>(o) >> (8 * b)));
    wide.push_back(0xEE);
    TArchive w = Load(files.Graph, wide, files.Dict, kEgaHeadFourBytes);
    EXPECT_EQ(w.width, 4);
    r = RebuildArchive(w.Source(), {{0, {{8}, false}}}).value();
    EXPECT_EQ(r.Head.size(), wide.size());
    EXPECT_EQ(r.Head.back(), 0xEE);
    EXPECT_EQ(std::vector<uint8_t>(r.Head.begin() + 4, r.Head.begin() + 8), (std::vector<uint8_t>(4, 0xFF)));
}

TEST(RebuildArchive, Refusals) {
    const TGraphArchiveFiles files =
        BuildGraphArchive({{std::vector<uint8_t>{1, 2, 3}, false}, {std::vector<uint8_t>{4, 5}, false}});
    TArchive a = Load(files.Graph, files.Head, files.Dict);
    EXPECT_EQ(RebuildArchive(a.Source(), {{2, {{1}, false}}}).error(), "there is no chunk 2 in the archive");

    TArchive swapped = a;
    swapped.Head = std::make_shared<TEGAHEAD>(*a.Head);
    std::swap(swapped.Head->Offsets[0], swapped.Head->Offsets[1]);
    EXPECT_EQ(RebuildArchive(swapped.Source(), {}).error(),
              "the archive's chunks are not stored in header order (chunk 1)");

    TArchive beyond = a;
    beyond.Head = std::make_shared<TEGAHEAD>(*a.Head);
    beyond.Head->Offsets[1] = static_cast<int32_t>(a.Graph.size()) + 1;
    EXPECT_EQ(RebuildArchive(beyond.Source(), {}).error(), "the header names chunk 1 past the archive's end");

    // Bytes kept behind the last chunk that take the archive past what can be read back.
    TArchive huge = a;
    huge.Graph.resize(huge.Graph.size() + (size_t{64} << 20), 0);
    EXPECT_EQ(RebuildArchive(huge.Source(), {}).error(), "the rebuilt archive would be " +
                                                             std::to_string(huge.Graph.size()) +
                                                             " bytes, more than the 64 MB an archive may hold");

    // A dictionary whose root leads to the bytes 0 and 1 only.
    THuffTree small;
    small.Nodes[254] = {0, 1};
    TArchive narrow = a;
    narrow.Dict = std::make_shared<THuffTree>(small);
    const std::string error = RebuildArchive(narrow.Source(), {{0, {{0, 1, 2}, false}}}).error();
    EXPECT_EQ(error.rfind("chunk 0: ", 0), 0u) << error;
}

}  // namespace
