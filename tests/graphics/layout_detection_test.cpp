// Layout detection on small synthetic EGA archives. Every run is made twice,
// asking the archive itself (one decode per question) and through the chunk
// survey, and both must give the same result, fields and log.
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "graph_builders.h"
#include "graphics/chunk_survey.h"
#include "graphics/layout_detection.h"
#include "test_support.h"

namespace {

// Chunks: 0-2 the picture, masked picture and sprite tables, 3 a font,
// 4-5 pictures (1x4 and 2x3 bytes x rows), 6 a masked picture (1x2), 7 a
// sprite (1x3), 8 the Tile8 chunk (3 tiles), 9 the Tile8M chunk (2 tiles),
// 10-29 twenty Tile16 chunks (12 sparse), 30-45 sixteen Tile16M chunks,
// 46 a text chunk.
// The tile sizes and table size rules (picture, masked picture, sprite
// bytes per W x H) of a video kind.
struct TClassShape {
    TVideoLayout kind;
    int Picture, Masked, Sprite;
};
const TClassShape kEGAShape{TVideoLayout::EGA, 4, 5, 5};
const TClassShape kVGAShape{TVideoLayout::VGA, 1, 2, 2};

std::vector<TFixtureChunk> LayoutChunks(bool with8x8 = true, bool fonts = true, int tile8 = 3, int tile8m = 2,
                                        const TClassShape& shape = kEGAShape) {
    std::vector<TFixtureChunk> c;
    c.push_back(Normal(PictureTable({{1, 4}, {2, 3}})));
    c.push_back(Normal(PictureTable({{1, 2}})));
    c.push_back(Normal(SpriteTable({{1, 3}})));
    c.push_back(fonts ? Normal(FontBytes(1)) : Normal(Varied(30, 1)));
    c.push_back(Normal(Varied(static_cast<size_t>(4 * shape.Picture), 2)));
    c.push_back(Normal(Varied(static_cast<size_t>(6 * shape.Picture), 3)));
    c.push_back(Normal(Varied(static_cast<size_t>(2 * shape.Masked), 4)));
    c.push_back(Normal(Varied(static_cast<size_t>(3 * shape.Sprite), 5)));
    const std::array<int32_t, 6>& t = VideoKindOf(shape.kind).TileBytes;
    if (with8x8) {
        c.push_back(TileChunk(Varied(static_cast<size_t>(tile8 * t[Tile8]), 6)));
        c.push_back(TileChunk(Varied(static_cast<size_t>(tile8m * t[Tile8M]), 7)));
    }
    for (int i = 0; i < 20; ++i)
        c.push_back(i == 2 ? Sparse() : TileChunk(Varied(static_cast<size_t>(t[Tile16]), 100 + i)));
    for (int i = 0; i < 16; ++i) c.push_back(TileChunk(Varied(static_cast<size_t>(t[Tile16M]), 200 + i)));
    std::string text = "HELLO\r\n";
    c.push_back(Normal(std::vector<uint8_t>(text.begin(), text.end())));
    return c;
}

// The layout file that matches LayoutChunks() exactly.
std::vector<uint16_t> ExactInfo() {
    return {3, 2, 20, 16, 0, 0, 8, 9, 10, 30, 46, 46, 2, 1, 1, 4, 6, 7, 0, 1, 2, 1, 46};
}

TGraphicsInfoPtr InfoOf(const std::vector<uint16_t>& values) {
    return LoadGraphicsInfo(TSource(MemoryStreamOf(GraphicsInfoBytes(values)))).value();
}

struct TInitResult {
    bool Result = false;
    std::string Log;
    std::vector<uint16_t> Info;  // the 23 values after Init
    std::vector<int32_t> Found;  // font, picture and sprite fields and table sizes
};

TInitResult RunOnce(const TArchiveFixture& a, const std::vector<uint16_t>* info, bool survey, TVideoLayout kind) {
    const TGraphArchive archive = a.Archive();
    const TGraphicsInfoPtr given = info ? InfoOf(*info) : nullptr;
    TInitResult o;
    TDetectedLayout d;
    {
        TLogCapture log;
        if (survey) {
            d = DetectLayout(archive, VideoKindOf(kind), given.get(), {});
        } else {
            TArchiveChunkQuestions direct(archive);
            d = DetectLayoutWith(archive, VideoKindOf(kind), given.get(), {}, direct);
        }
        o.Result = d.Usable;
        o.Log = log.Body();
    }
    const TGraphicsLayout& r = d.Layout;
    auto fields = GraphicsInfoFields();
    for (int i = 0; i < kGraphicsInfoValues; ++i) o.Info.push_back((*r.Info).*fields[i]);
    o.Found = {r.FontStart,
               r.FontCount,
               r.Unmasked.Start,
               r.Unmasked.Count,
               r.Masked.Start,
               r.Masked.Count,
               r.Sprites.Start,
               r.Sprites.Count,
               static_cast<int32_t>(r.Unmasked.Entries.size()),
               static_cast<int32_t>(r.Masked.Entries.size()),
               static_cast<int32_t>(r.Sprites.Entries.size())};
    return o;
}

TInitResult RunInit(const TArchiveFixture& a, const std::vector<uint16_t>* info,
                    TVideoLayout kind = TVideoLayout::EGA) {
    TInitResult fast = RunOnce(a, info, true, kind);
    TInitResult direct = RunOnce(a, info, false, kind);
    EXPECT_EQ(fast.Result, direct.Result);
    EXPECT_EQ(fast.Log, direct.Log);
    EXPECT_EQ(fast.Info, direct.Info);
    EXPECT_EQ(fast.Found, direct.Found);
    return fast;
}

void ExpectLog(const TInitResult& o, const std::string& name) {
    EXPECT_EQ(DiffWithExpectedFile(o.Log, std::string(QUILLMAP_TEST_DIR) + "/expected/" + name), "");
}

bool Has(const std::string& log, const std::string& line) { return log.find(line + "\n") != std::string::npos; }

}  // namespace

TEST(LayoutDetection, ExactInfoIsConfirmed) {
    TArchiveFixture a(LayoutChunks());
    auto values = ExactInfo();
    TInitResult o = RunInit(a, &values);
    EXPECT_TRUE(o.Result);
    EXPECT_EQ(o.Info, values);
    EXPECT_EQ(o.Found, std::vector<int32_t>({3, 1, 4, 2, 6, 1, 7, 1, 2, 1, 1}));
    EXPECT_FALSE(Has(o.Log, "Now using the following Tile values:"));
    ExpectLog(o, "synthetic_exact_info.log");
}

TEST(LayoutDetection, WrongTile8CountIsCorrected) {
    TArchiveFixture a(LayoutChunks());
    auto values = ExactInfo();
    values[0] = 5;
    TInitResult o = RunInit(a, &values);
    EXPECT_TRUE(o.Result);
    EXPECT_EQ(o.Info, ExactInfo());
    EXPECT_TRUE(Has(o.Log, "Tile8 count was incorrect (correct value is 3)"));
    EXPECT_TRUE(Has(o.Log, "Tile values from GFXINFO appear to be correct:"));
}

TEST(LayoutDetection, FailedInfoFallsBackToDetection) {
    TArchiveFixture a(LayoutChunks());
    struct TCase {
        const char* name;
        int Field;
        uint16_t value;
        std::vector<std::string> Lines;  // expected among the log lines
    };
    const TCase cases[] = {
        {"Tile8Start not the first tile chunk", 6, 9, {"Now using the following Tile values:"}},
        {"Tile16 range runs into the masked tiles",
         2,
         21,
         {"Tile16 start and/or count appear to be incorrect.", "  (chunk 30 has the wrong size)",
          "  tile_16_count = 21", "  tile_16_start = 10", "Now using the following Tile values:"}},
        {"Tile8M chunk that is no 8x8 chunk",
         7,
         12,
         {"Tile8M start and/or count appear to be incorrect.", "  tile_8M_count = 2", "  tile_8M_start = 12"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto values = ExactInfo();
        values[static_cast<size_t>(c.Field)] = c.value;
        TInitResult o = RunInit(a, &values);
        for (const auto& line : c.Lines) EXPECT_TRUE(Has(o.Log, line)) << line;
        EXPECT_FALSE(Has(o.Log, "Tile values from GFXINFO appear to be correct:"));
        // Detection moves the two unmasked tiles beyond a row of 18 to the masked ones.
        EXPECT_EQ(o.Info[2], 18);
        EXPECT_EQ(o.Info[3], 18);
        EXPECT_EQ(o.Info[9], 28);
    }
    auto values = ExactInfo();
    values[6] = 9;
    ExpectLog(RunInit(a, &values), "synthetic_tile8_start_not_first.log");
}

TEST(LayoutDetection, WithoutInfoDetectsEverything) {
    TArchiveFixture a(LayoutChunks());
    TInitResult o = RunInit(a, nullptr);
    EXPECT_TRUE(o.Result);
    // Tiles 8x8 at 8 and 9; 16x16 counts after the rows-of-18 rule; the
    // tables found by search, the picture and sprite fields as found, and
    // the table chunks the search found (0, 1 and 2) in the layout.
    EXPECT_EQ(o.Info,
              std::vector<uint16_t>({3, 2, 18, 18, 0, 0, 8, 9, 10, 28, 0, 0, 2, 1, 1, 4, 6, 7, 0, 1, 2, 1, 46}));
    EXPECT_EQ(o.Found, std::vector<int32_t>({3, 1, 4, 2, 6, 1, 7, 1, 2, 1, 1}));
    ExpectLog(o, "synthetic_no_info.log");
}

TEST(LayoutDetection, Tile8ChunkIsNotTakenForTile8MAgain) {
    // 5 unmasked 8x8 tiles (160 bytes) are as long as 4 masked ones; the
    // masked search goes on to the chunk of the 3 masked tiles.
    TArchiveFixture a(LayoutChunks(true, true, 5, 3));
    TInitResult o = RunInit(a, nullptr);
    EXPECT_EQ(o.Info[0], 5);
    EXPECT_EQ(o.Info[6], 8);
    EXPECT_EQ(o.Info[1], 3);
    EXPECT_EQ(o.Info[7], 9);
}

TEST(LayoutDetection, TileRunEndingWithTheLastChunk) {
    // Without the closing text chunk the last masked tile is the archive's
    // last chunk; it still counts, and no chunk is left after the tiles.
    auto chunks = LayoutChunks();
    chunks.pop_back();
    TArchiveFixture a(chunks);
    TInitResult o = RunInit(a, nullptr);
    EXPECT_TRUE(Has(o.Log, "Tiles appear to start at chunk 8 (0x0008) and end at chunk 45 (0x002D)"));
    EXPECT_EQ(o.Info[3], 18);   // Tile16MCount: 16 found + 2 moved
    EXPECT_EQ(o.Info[22], 46);  // ExternStart
    EXPECT_EQ(o.Info[21], 0);   // ExternCount
}

TEST(LayoutDetection, FirstTileChunkAlsoServesAsTile8) {
    // No 8x8 chunks: the first tile chunk, a 16x16 tile of 128 bytes, is
    // also read as the chunk of four 8x8 tiles.
    TArchiveFixture a(LayoutChunks(false));
    TInitResult o = RunInit(a, nullptr);
    EXPECT_TRUE(Has(o.Log, "WARNING: Chunk 8 could be a Tile16 chunk or the Tile8 chunk with 4tiles."));
    EXPECT_TRUE(Has(o.Log, "  It will now be used as the Tile8 AND as the first Tile16"));
    EXPECT_EQ(o.Info[0], 4);  // Tile8Count
    EXPECT_EQ(o.Info[6], 8);  // Tile8Start
    EXPECT_EQ(o.Info[8], 8);  // Tile16Start
}

TEST(LayoutDetection, AllRegularChunksHaveNoTiles) {
    TArchiveFixture a({Normal(Varied(10, 1)), Normal(Varied(12, 2)), Normal(Varied(14, 3))});
    TInitResult o = RunInit(a, nullptr);
    EXPECT_FALSE(o.Result);
    EXPECT_EQ(o.Info[22], 1);  // ExternStart
    EXPECT_EQ(o.Info[21], 2);  // ExternCount
    EXPECT_EQ(o.Log,
              "Graphics Reader initialization:\n"
              "===============================\n\n"
              "Chunks total: 4\n\n"
              "Now using the following Tile values:\n"
              "  tile_8_count = 0\n  tile_8_start = 0\n  tile_8M_count = 0\n  tile_8M_start = 0\n"
              "  tile_16_count = 0\n  tile_16_start = 0\n  tile_16M_count = 0\n  tile_16M_start = 0\n"
              "  tile_32_count = 0\n  tile_32_start = 0\n  tile_32M_count = 0\n  tile_32M_start = 0\n");
}

TEST(LayoutDetection, TablesNeedFontsBeforeTheTiles) {
    TArchiveFixture a(LayoutChunks(true, false));
    TInitResult o = RunInit(a, nullptr);
    EXPECT_TRUE(o.Result);
    EXPECT_EQ(o.Found, std::vector<int32_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(Has(o.Log, "These Pic values appear to be correct:"));
}

TEST(LayoutDetection, ShortTableHoldsWithNoEntries) {
    // Chunk 0 states 2 bytes: a picture table of 0 entries holds at once, so
    // do the masked and sprite tables searched from it (no masked pictures,
    // so the sprite search tries chunk 0 itself).
    auto chunks = LayoutChunks();
    chunks[0] = Normal({1, 2});
    TArchiveFixture a(chunks);
    TInitResult o = RunInit(a, nullptr);
    EXPECT_EQ(o.Found, std::vector<int32_t>({3, 1, 4, 0, 4, 0, 4, 0, 0, 0, 0}));
    EXPECT_TRUE(Has(o.Log, "  numpics   = 0"));
    EXPECT_TRUE(Has(o.Log, "  offsprstr  = 0"));
}

TEST(LayoutDetection, DamagedTablesAndHeaders) {
    // Tables with fewer entries than their stated length, a sprite table that
    // names chunks past the header, an info naming chunks past the header.
    auto chunks = LayoutChunks();
    TArchiveFixture a(chunks);
    TArchiveFixture cut = a;
    cut.Graph[1] = 0x10;  // the picture table states 4096 + its length
    auto values = ExactInfo();
    values[6] = 8, values[7] = 60000, values[8] = 65000, values[18] = 40000;
    for (const TArchiveFixture* f : {&a, &cut}) {
        TInitResult o = RunInit(*f, &values);
        EXPECT_TRUE(o.Result);
    }
}

TEST(LayoutDetection, VGAUsesItsSizes) {
    // The same layout with VGA tile sizes and the one-byte-a-pixel table
    // rules (3 masked 8x8 tiles: 2 would be as long as one 16x16 tile).
    TArchiveFixture a(LayoutChunks(true, true, 3, 3, kVGAShape));
    auto values = ExactInfo();
    values[1] = 3;
    TInitResult confirmed = RunInit(a, &values, TVideoLayout::VGA);
    EXPECT_TRUE(confirmed.Result);
    EXPECT_EQ(confirmed.Info, values);
    TInitResult detected = RunInit(a, nullptr, TVideoLayout::VGA);
    EXPECT_EQ(detected.Info,
              std::vector<uint16_t>({3, 3, 18, 18, 0, 0, 8, 9, 10, 28, 0, 0, 2, 1, 1, 4, 6, 7, 0, 1, 2, 1, 46}));
    EXPECT_EQ(detected.Found, std::vector<int32_t>({3, 1, 4, 2, 6, 1, 7, 1, 2, 1, 1}));
    // The EGA size rules do not fit these tables.
    TInitResult ega = RunInit(a, &values);
    EXPECT_EQ(ega.Found[3], 0);
}

TEST(LayoutDetection, DamagedArchivesDetectAlikeBothWays) {
    // Bits flipped and ends cut across the archive: whatever detection makes
    // of it, the survey and the archive's own checks agree (RunInit compares).
    TArchiveFixture base(LayoutChunks());
    auto values = ExactInfo();
    for (size_t i = 0; i < 16; ++i) {
        TArchiveFixture a = base;
        size_t at = (i * 977 + 13) % a.Graph.size();
        if (i % 4 == 3) a.Graph.resize(at);
        else a.Graph[at] ^= static_cast<uint8_t>(1u << (i % 8));
        SCOPED_TRACE(at);
        RunInit(a, i % 2 ? &values : nullptr);
    }
}
