// Expanding and checking single chunks, and reading table entries.
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "graphics/chunk_survey.h"
#include "graphics/tile_kinds.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

const std::vector<uint8_t> kSig = {'!', 'I', 'D', '!'};

// Chunk 6 is sparse, chunk 7 a 16x16 EGA tile; the others are explicit-length
// chunks whose coded bits are followed by the bytes shown.
TArchiveFixture TrailerArchive() {
    return TArchiveFixture({
        Normal(Varied(50, 1)),                      // 0: exact fit
        Normal(Varied(40, 2), {0}),                 // 1: a zero byte
        Normal(Varied(40, 3), Concat({0}, kSig)),   // 2: a zero byte and a signature
        Normal(Varied(40, 4), {0, 7, 7}),           // 3: a zero byte and two more
        Normal(Varied(40, 5), {1, 2, 3, 4}),        // 4: four bytes, not a signature
        Normal(Varied(40, 6), {5}),                 // 5: one byte, not zero
        Sparse(),                                   // 6
        TileChunk(Varied(128, 7)),                  // 7
        Normal(Varied(30, 8), Concat(kSig, kSig)),  // 8: the last chunk, two signatures
    });
}

// An explicit-length chunk as far as it expands, or a tile chunk of the
// kind (its length from the layout's counts).
std::vector<uint8_t> Expand(const TGraphArchive& r, int32_t index, int kind = -1, const TGraphicsInfo* info = nullptr) {
    if (kind < 0) return r.ChunkPrefix(index);
    return r.TileChunk(index, TileChunkBytes(VideoKindOf(TVideoLayout::EGA), info, static_cast<uint8_t>(kind)));
}

}  // namespace

TEST(CheckChunk, OutcomesAndTheirLogLines) {
    TArchiveFixture a = TrailerArchive();
    struct TCase {
        int32_t index, Expected;
        bool Result;
        const char* Log;
    };
    const TCase cases[] = {
        {0, -1, true, "Checking chunk 0 ... regular chunk\n"},
        {1, -1, true,
         "Checking chunk 1 ... 1 byte left ... let me investigate this.\n"
         "   Data is followed by a 0 byte\n"
         "   -> regular chunk\n"},
        {2, -1, true,
         "Checking chunk 2 ... 5 bytes left ... let me investigate this.\n"
         "   Data is followed by a 0 byte\n"
         "   Data is followed by !ID! signature\n"
         "   -> regular chunk\n"},
        {3, -1, false,
         "Checking chunk 3 ... 3 bytes left ... let me investigate this.\n"
         "   Data is followed by a 0 byte\n"
         "   -> irregular chunk\n\n"},
        {4, -1, false,
         "Checking chunk 4 ... 4 bytes left ... let me investigate this.\n"
         "   -> irregular chunk\n\n"},
        {5, -1, false,
         "Checking chunk 5 ... 1 byte left ... let me investigate this.\n"
         "   Data is followed by a 5 byte\n"
         "   -> irregular chunk\n\n"},
        {6, -1, false, "Checking chunk 6 ... empty\n"},
        {7, 128, true, "Checking chunk 7 ... regular chunk\n"},
        {7, 160, false, "Checking chunk 7 ... irregular chunk (illegal expanded size)\n"},
        {8, -1, true,
         "Checking chunk 8 ... 8 bytes left ... let me investigate this.\n"
         "   Data is followed by !ID! signature\n"
         "   Data is followed by !ID! signature\n"
         "   -> regular chunk\n"},
        {9, -1, false, "Checking chunk 9 ... chunk number out of range\n"},
        {-1, -1, false, "Checking chunk -1 ... chunk number out of range\n"},
    };
    const TGraphArchive r = a.Archive();
    std::string expected;
    TLogCapture log;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(LogChunkCheck(r, c.index, c.Expected), c.Result);
        expected += c.Log;
    }
    std::string quiet = "Checking chunk 0 ... regular chunk\n";
    for (const TCase& c : cases) EXPECT_EQ(r.CheckChunk(c.index, c.Expected), c.Result);
    EXPECT_TRUE(LogChunkCheck(r, 0, -1));  // the quiet checks wrote nothing
    EXPECT_EQ(log.Body(), expected + quiet);
}

TEST(CheckChunk, DamagedHeaderValues) {
    TArchiveFixture a = TrailerArchive();
    TEGAHEADPtr head = a.Head();
    const TGraphArchive r = a.Archive(head);
    TLogCapture log;
    // An offset past the archive.
    head->Offsets[6] = static_cast<int32_t>(a.Graph.size()) + 10;
    EXPECT_FALSE(LogChunkCheck(r, 6, -1));
    // A stored size too small for the chunk's own length field.
    head->Sizes[0] = 2;
    EXPECT_FALSE(LogChunkCheck(r, 0, -1));
    // The last chunk claims 8 bytes more than the archive holds: after the
    // two signatures the scan meets the end and the rest is unaccounted for.
    head->Sizes[8] += 8;
    EXPECT_FALSE(LogChunkCheck(r, 8, -1));
    EXPECT_EQ(log.Body(),
              "Checking chunk 6 ... past EOF\n"
              "Checking chunk 0 ... irregular chunk (illegal expanded size)\n"
              "Checking chunk 8 ... 16 bytes left ... let me investigate this.\n"
              "   Data is followed by !ID! signature\n"
              "   Data is followed by !ID! signature\n"
              "   -> irregular chunk\n");
    // Without a dictionary or an archive nothing decodes.
    const auto bytes = std::make_shared<const std::vector<uint8_t>>(a.Graph);
    EXPECT_FALSE(TGraphArchive(head, nullptr, bytes).CheckChunk(1, -1));
    EXPECT_FALSE(TGraphArchive(head, nullptr, nullptr).CheckChunk(1, -1));
}

TEST(ReadChunks, ExpandOnlyWhatExists) {
    TArchiveFixture a = TrailerArchive();
    TGraphicsInfo info;
    TEGAHEADPtr head = a.Head();
    const TGraphArchive r = a.Archive(head);
    EXPECT_EQ(Expand(r, 0), Varied(50, 1));
    EXPECT_EQ(Expand(r, 8), Varied(30, 8));
    EXPECT_EQ(*r.Chunk(8), Varied(30, 8));
    EXPECT_EQ(Expand(r, 7, Tile16, &info), Varied(128, 7));
    struct TNothing {
        const char* What;
        int32_t index;
        int kind;
    };
    const TNothing nothing[] = {
        {"sparse chunk", 6, -1},     {"end entry", 9, -1},       {"past the header", 10, -1},
        {"negative number", -3, -1}, {"sparse tile", 6, Tile16}, {"8x8 tiles with a count of 0", 7, Tile8},
        {"unknown kind", 7, 6},
    };
    for (const auto& n : nothing) {
        EXPECT_TRUE(Expand(r, n.index, n.kind, &info).empty()) << n.What;
        if (n.kind < 0) {
            EXPECT_FALSE(r.Chunk(n.index)) << n.What;
        }
    }

    // The 8x8 kinds multiply by their counts: 4 tiles of 32 bytes.
    info.Tile8Count = 4;
    EXPECT_EQ(Expand(r, 7, Tile8, &info), Varied(128, 7));
    head->Offsets[7] = static_cast<int32_t>(a.Graph.size());
    EXPECT_TRUE(Expand(r, 7, Tile16, &info).empty()) << "offset at the archive's end";
}

TEST(ReadChunks, LengthFarBeyondTheArchiveIsBoundedByItsBytes) {
    // A chunk stating 2 GiB, followed by plenty of coded bytes: the
    // expansion stops at 8 bytes per stored coded byte of the chunk.
    TArchiveFixture a({Normal(Varied(20, 9)), Normal(Varied(2000, 10))});
    a.Graph[0] = 0xFF, a.Graph[1] = 0xFF, a.Graph[2] = 0xFF, a.Graph[3] = 0x7F;
    const TGraphArchive r = a.Archive();
    size_t stored = static_cast<size_t>(r.Head()->Sizes[0]);
    auto bytes = Expand(r, 0);
    EXPECT_EQ(bytes.size(), 8 * (stored - 4));
    // Taken whole, the chunk is damaged: its length cannot be what it states.
    EXPECT_EQ(r.Chunk(0).error(), "chunk 0: states a length of 2147483647 bytes, which its stored bytes cannot hold");
    // The first bytes are the chunk's own.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 20, Varied(20, 9).begin()));

    // A header whose next offset lies far past the archive gives the chunk a
    // stored size of 1 GiB: what comes out, and what is set aside for it, is
    // still bounded by the bytes left in the archive (8 per coded byte).
    TEGAHEADPtr head = a.Head();
    head->Sizes[0] = 1 << 30;
    const size_t left = a.Graph.size() - static_cast<size_t>(head->Offsets[0]) - 4;
    const std::vector<uint8_t> far = a.Archive(head).ChunkPrefix(0);
    EXPECT_LE(far.size(), 8 * left);
    EXPECT_GT(far.size(), bytes.size());
    EXPECT_LE(a.Archive(head).TileChunk(0, int64_t{1} << 40).size(), 8 * (left + 4));
}

TEST(TableEntries, SizeRulesPerClass) {
    std::vector<uint8_t> pictures = {2, 0, 16, 0, 5, 0, 7, 0};
    std::vector<uint8_t> sprite = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0};
    struct TClassCase {
        const char* name;
        TVideoLayout kind;
        int32_t Picture, Masked, Sprite;  // W x H factors
    };
    const TClassCase classes[] = {
        {"EGA", TVideoLayout::EGA, 4, 5, 5},
        {"CGA", TVideoLayout::CGA, 1, 2, 2},
        {"VGA", TVideoLayout::VGA, 1, 2, 2},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        const TVideoKind& kind = VideoKindOf(c.kind);
        for (uint8_t masked = 0; masked < 2; ++masked) {
            const TPictureTable table = masked ? TPictureTable::Masked : TPictureTable::Unmasked;
            auto first = ReadPictureEntry(pictures, 0, kind, table);
            auto second = ReadPictureEntry(pictures, 1, kind, table);
            ASSERT_TRUE(first && second);
            EXPECT_EQ(first->Width, 2);
            EXPECT_EQ(first->Height, 16);
            EXPECT_EQ(second->Width, 5);
            EXPECT_EQ(second->Height, 7);
            EXPECT_EQ(second->size, 35 * (masked ? c.Masked : c.Picture));
            EXPECT_FALSE(ReadPictureEntry(pictures, 2, kind, table)) << "table ends";
            EXPECT_EQ(ReadPictureEntries(pictures, 3, kind, table).size(), 2u) << "table ends";
        }
        auto e = ReadSpriteEntry(sprite, 0, kind);
        ASSERT_TRUE(e);
        // Shifts is stored last.
        EXPECT_EQ(std::vector<int>({e->Width, e->Height, e->XOff, e->YOff, e->ClipLeft, e->ClipTop, e->ClipRight,
                                    e->ClipBottom, e->Shifts}),
                  std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(e->size, 2 * c.Sprite);
    }
}

TEST(TableEntries, ShortOrDamagedTables) {
    const TVideoKind& ega = VideoKindOf(TVideoLayout::EGA);
    EXPECT_FALSE(ReadPictureEntry(std::vector<uint8_t>{2, 0}, 0, ega, TPictureTable::Unmasked));
    EXPECT_FALSE(ReadSpriteEntry(std::vector<uint8_t>(17, 0), 0, ega));
    EXPECT_FALSE(ReadPictureEntry(std::vector<uint8_t>(8, 0), -1, ega, TPictureTable::Unmasked));
    // 65535 x 65535 x 5 does not fit the size field: it wraps, as 32-bit arithmetic does.
    auto huge = ReadPictureEntry(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}, 0, ega, TPictureTable::Masked);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->size, static_cast<int32_t>(static_cast<uint32_t>(int64_t{65535} * 65535 * 5)));
}

TEST(IsFontChunk, HeaderTestAndSurveyAgree) {
    std::vector<uint8_t> offByOne = FontBytes(1);
    offByOne[2 + 2 * 'A'] = 0x03;  // first glyph offset 771
    std::vector<uint8_t> noGlyphs(800, 0);
    noGlyphs[0] = 8;
    std::vector<uint8_t> shortFont = FontBytes(2);
    shortFont.resize(769);
    TArchiveFixture a({
        Normal(FontBytes(3)),  // 0
        Normal(offByOne),      // 1
        Normal(noGlyphs),      // 2
        Normal(shortFont),     // 3
        Sparse(),              // 4
        Normal(FontBytes(4)),  // 5
    });
    const bool expected[] = {true, false, false, false, false, true, false, false};
    const TGraphArchive r = a.Archive();
    TChunkSurvey survey(r);
    for (int32_t c = 0; c < 8; ++c) {
        EXPECT_EQ(r.IsFontChunk(c), expected[c]) << c;
        EXPECT_EQ(survey.Font(c), expected[c]) << c;
    }
    // A font whose archive ends before its header is complete.
    size_t font5 = a.head_[15] | (a.head_[16] << 8) | (a.head_[17] << 16);
    a.Graph.resize(font5 + 12);
    const TGraphArchive cut = a.Archive();
    TChunkSurvey cutSurvey(cut);
    EXPECT_FALSE(cut.IsFontChunk(5));
    EXPECT_FALSE(cutSurvey.Font(5));
}

TEST(VideoKinds, TheirConstants) {
    struct TCase {
        const char* name;
        TVideoLayout kind;
        std::vector<int32_t> Sizes;  // the six tile kinds' bytes, then pixels per byte
        size_t Colours;
    };
    const TCase cases[] = {
        {"EGA", TVideoLayout::EGA, {32, 40, 128, 160, 512, 640, 8}, 16},
        {"CGA", TVideoLayout::CGA, {16, 32, 64, 128, 256, 512, 4}, 4},
        {"VGA", TVideoLayout::VGA, {64, 128, 256, 512, 1024, 2048, 1}, 256},
    };
    for (const auto& c : cases) {
        const TVideoKind& k = VideoKindOf(c.kind);
        std::vector<int32_t> sizes(k.TileBytes.begin(), k.TileBytes.end());
        sizes.push_back(k.PixelsPerByte);
        EXPECT_EQ(sizes, c.Sizes) << c.name;
        EXPECT_EQ(k.DefaultPalette().size(), c.Colours) << c.name;
        EXPECT_EQ(k.Layout, c.kind) << c.name;
    }
    const TGraphics none;
    EXPECT_TRUE(!none.Archive().Head() && !none.Archive().Dict() && !none.Archive().HasBytes() && !none.Info());
    EXPECT_EQ(none.Palette().size(), 16u);
}

TEST(VideoKinds, DetectionWithNothingFindsNothing) {
    TLogCapture log;
    const TDetectedLayout r = DetectLayout(TGraphArchive(), VideoKindOf(TVideoLayout::EGA), nullptr, {});
    EXPECT_FALSE(r.Usable);
    ASSERT_TRUE(r.Layout.Info);
    EXPECT_EQ(r.Layout.Info->ExternStart, 1);
    EXPECT_EQ(r.Layout.Info->ExternCount, 0);
    EXPECT_EQ(r.Layout.FontStart, 0);
    EXPECT_NE(log.Body().find("Chunks total: 0\n"), std::string::npos);
}
