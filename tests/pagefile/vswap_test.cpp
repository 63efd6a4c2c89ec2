#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "image/png_reader.h"
#include "pagefile/page_tiles.h"
#include "pagefile/vswap.h"
#include "platform/fs.h"
#include "streams/memory_stream.h"
#include "test_support.h"
#include "vswap_writer.h"

namespace {

std::vector<uint8_t> WallPage(uint8_t first) {
    std::vector<uint8_t> page(4096);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(first + i);
    return page;
}

std::vector<uint8_t> Run(size_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
}

// Two walls, two sprites, a sound of two pages and one of one page, and the
// sound table: pages 0-1 walls, 2-3 sprites, 4-6 sound data, 7 the table.
struct TFixture {
    std::vector<uint8_t> Bytes;
    TFixture() {
        // Sprite 0: columns 20 to 43, each with a post of rows 10-13 (value
        // = column) and, in column 20, a second post of rows 60-63.
        std::vector<TSpriteColumn> cols;
        for (int x = 20; x <= 43; ++x) {
            TSpriteColumn c;
            c.Posts.push_back({10, std::vector<uint8_t>(4, static_cast<uint8_t>(x))});
            if (x == 20) c.Posts.push_back({60, {1, 2, 3, 4}});
            cols.push_back(c);
        }
        // Sprite 1: column 0 has an empty post list; column 1 a post of
        // rows 50-63 whose pixel base wraps below 0 in 16 bits.
        std::vector<TSpriteColumn> cols1(2);
        cols1[1].Posts.push_back({50, Run(14, 100)});
        Bytes = BuildVSwap(2, 4,
                           {WallPage(0), WallPage(7), EncodeSpritePage(20, cols), EncodeSpritePage(0, cols1),
                            Run(4096, 0), Run(100, 50), Run(30, 200), EncodeSoundTable({{0, 4196}, {2, 30}, {9, 10}})});
    }
    TVSwapPtr Load() const {
        TMemoryStream in;
        in.FBuffer = Bytes;
        in.FSize = static_cast<int32_t>(Bytes.size());
        return LoadVSwap(TSource(in)).value();
    }
};

TEST(VSwapLoad, PageTableAndSoundCount) {
    auto v = TFixture().Load();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ChunksTotal, 8);
    EXPECT_EQ(v->SpriteStart, 2);
    EXPECT_EQ(v->SoundStart, 4);
    EXPECT_EQ(v->LastChunk, 7);
    EXPECT_EQ(v->SoundCount, 3);
    EXPECT_EQ(v->PageOffsets[0], 6 + 6 * 8);
    EXPECT_EQ(v->data.size(), TFixture().Bytes.size());
    const TOutcome<TVSwapPtr> missing = LoadVSwap(TSource("/nonexistent/VSWAP.WL6"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "/nonexistent/VSWAP.WL6: cannot be read");
}

TEST(VSwapLoad, ShortFilesGiveTheSizeError) {
    const auto full = TFixture().Bytes;
    // Cut inside the last page, inside the page table, inside the header.
    for (size_t keep : {full.size() - 1, size_t{20}, size_t{3}}) {
        TMemoryStream in;
        in.FBuffer.assign(full.begin(), full.begin() + static_cast<ptrdiff_t>(keep));
        in.FSize = static_cast<int32_t>(keep);
        const TOutcome<TVSwapPtr> cut = LoadVSwap(TSource(in));
        ASSERT_FALSE(cut) << keep << " bytes";
        EXPECT_EQ(cut.error(), "VSWAP Error: data size is larger than file!");
    }
}

TEST(VSwapWalls, ColumnsComeFirst) {
    auto v = TFixture().Load();
    auto table = std::make_shared<TColorTable>(256, 0xFF112233);
    auto w = v->GetWallBitmap(1, table);
    ASSERT_EQ(w->FWidth, 64);
    EXPECT_EQ(w->FColorTable, table);  // shared
    // Page 1 starts with 7, 8, 9 ...: the first 64 bytes are column 0.
    EXPECT_EQ(w->FPixels[0 * 64 + 0], 7);
    EXPECT_EQ(w->FPixels[1 * 64 + 0], 8);
    EXPECT_EQ(w->FPixels[2 * 64 + 0], 9);
    EXPECT_EQ(w->FPixels[0 * 64 + 1], 7 + 64);
    // A page number beyond the table gives a blank wall, not a read outside.
    auto none = v->GetWallBitmap(500, table);
    EXPECT_EQ(none->FPixels, std::vector<uint8_t>(4096, 0));
}

TEST(VSwapSprites, PostsAndColumns) {
    auto v = TFixture().Load();
    auto s = v->GetSpriteBitmap(2, std::make_shared<TColorTable>());
    auto px = [&](int x, int y) { return s->FPixels[static_cast<size_t>(y * 64 + x)]; };
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint8_t expected = 255;
            if (x >= 20 && x <= 43 && y >= 10 && y < 14) expected = static_cast<uint8_t>(x);
            if (x == 20 && y >= 60) expected = static_cast<uint8_t>(y - 59);
            ASSERT_EQ(px(x, y), expected) << x << "," << y;
        }
    }
    auto wrap = v->GetSpriteBitmap(3, std::make_shared<TColorTable>());
    for (int y = 0; y < 64; ++y) {
        EXPECT_EQ(wrap->FPixels[static_cast<size_t>(y * 64)], 255);  // empty post list
        EXPECT_EQ(wrap->FPixels[static_cast<size_t>(y * 64 + 1)], y >= 50 ? 100 + (y - 50) : 255) << y;
    }
    // Pages outside the sprite range: the blank sprite.
    for (int page : {0, 4, 8, 9999}) {
        EXPECT_EQ(v->GetSpriteBitmap(page, nullptr)->FPixels, std::vector<uint8_t>(4096, 255)) << page;
    }
}

TEST(VSwapSounds, TableEntriesAndPageRuns) {
    auto v = TFixture().Load();
    // Sound 0 runs over pages 4 and 5 as one run of bytes.
    auto s0 = v->GetSoundSample(0);
    ASSERT_NE(s0, nullptr);
    EXPECT_EQ(s0->Length, 4196);
    EXPECT_EQ(s0->Hertz, 7000);
    EXPECT_EQ(s0->Format, SF_MONO8);
    EXPECT_EQ(s0->Samples[4095], 255);
    EXPECT_EQ(s0->Samples[4096], 50);
    auto s1 = v->GetSoundSample(1);  // start page 2 = page SoundStart + 2
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->Samples[0], 200);
    EXPECT_EQ(v->GetSoundSample(2), nullptr);  // start page past the table
    EXPECT_EQ(v->GetSoundSample(3), nullptr);  // beyond the table
}

TEST(VSwapExport, WritesEveryWallSpriteAndSound) {
    TTempDir dir;
    auto v = TFixture().Load();
    const std::string out = dir / "sub/dir";
    EXPECT_TRUE(v->Export(out, {}).ok());
    auto files = ListDirectory(out).value_or(std::vector<std::string>{});
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"sound0.wav", "sound1.wav", "sprite0.png", "sprite1.png", "wall0.png",
                                               "wall1.png"}));
    // The sprites carry a transparency table where only entry 255 is clear.
    auto sprite = LoadBitmapURL(TSource(out + "/sprite0.png"));
    ASSERT_NE(sprite, nullptr);
    ASSERT_GE(sprite->FColorTable->size(), 256u);
    EXPECT_EQ((*sprite->FColorTable)[255] >> 24, 0u);
    EXPECT_EQ((*sprite->FColorTable)[254], 0xFFFEFEFEu);  // the grey ramp
    auto wall = LoadBitmapURL(TSource(out + "/wall0.png"));
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ((*wall->FColorTable)[255], 0xFFFFFFFFu);
    EXPECT_EQ(ReadFileBytes(out + "/sound1.wav").size(), 46u + 30u);
}

TEST(VSwapFallback, EvenWallsShrunkToTiles) {
    // Four wall pages: pages 0 and 2 are used; tile 0 stays blank.
    auto bytes = BuildVSwap(4, 4, {WallPage(1), WallPage(2), WallPage(3), WallPage(4), EncodeSoundTable({})});
    TMemoryStream in;
    in.FBuffer = bytes;
    in.FSize = static_cast<int32_t>(bytes.size());
    auto v = LoadVSwap(TSource(in)).value();
    std::vector<uint32_t> palette(16, 0xFF00FF00);
    auto t = BuildPageFileTilesets(*v, palette);
    EXPECT_EQ(t.UnmaskedCount, 3);
    ASSERT_EQ(t.UnmaskedTiles->FWidth, 16);
    ASSERT_EQ(t.UnmaskedTiles->FHeight, 48);
    ASSERT_EQ(t.UnmaskedTiles->FColorTable->size(), 256u);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t.UnmaskedTiles->FPixels[static_cast<size_t>(i)], 0);
    // Tile 1 = wall page 0 sampled every 4th pixel: pixel (x, y) = byte 64 (4x) + 4y.
    auto tilePixel = [&](int tile, int x, int y) {
        return t.UnmaskedTiles->FPixels[static_cast<size_t>(256 * tile + 16 * y + x)];
    };
    EXPECT_EQ(tilePixel(1, 0, 0), 1);
    EXPECT_EQ(tilePixel(1, 0, 1), 1 + 4);
    EXPECT_EQ(tilePixel(1, 1, 0), static_cast<uint8_t>(1 + 256));
    EXPECT_EQ(tilePixel(2, 0, 0), 3);
    EXPECT_EQ(t.MaskedCount, 1);
    EXPECT_EQ(t.MaskedTiles->FPixels, std::vector<uint8_t>(256, 255));
    EXPECT_EQ((*t.MaskedTiles->FColorTable)[255] >> 24, 0u);
    EXPECT_EQ((*t.UnmaskedTiles->FColorTable)[15], 0xFF00FF00u);

    // The same tilesets from the file (the page file's names beside the map
    // file are found by game/companion_files).
    TTempDir dir;
    WriteFileBytes(dir / "gfxtiles.wl6", bytes);
    TVSwapPtr loaded = LoadVSwap(dir / "gfxtiles.wl6").value();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(BuildPageFileTilesets(*loaded, palette).UnmaskedCount, 3);
}

}  // namespace

namespace {

// Every truncation and every single-bit flip of the fixture's page table and
// sprite pages loads or raises the size error, and every getter stays inside
// the file (the sanitizers watch the reads).
TEST(VSwapDamage, TruncatedAndFlippedFilesStayInside) {
    const auto good = TFixture().Bytes;
    auto exercise = [](const std::vector<uint8_t>& bytes) {
        TMemoryStream in;
        in.FBuffer = bytes;
        in.FSize = static_cast<int32_t>(bytes.size());
        const TOutcome<TVSwapPtr> loaded = LoadVSwap(TSource(in));
        if (!loaded) {
            EXPECT_EQ(loaded.error(), "VSWAP Error: data size is larger than file!");
            return;
        }
        const TVSwapPtr v = *loaded;
        ASSERT_NE(v, nullptr);
        auto table = std::make_shared<TColorTable>(256, 0);
        for (int page = 0; page <= v->ChunksTotal; ++page) {
            EXPECT_EQ(v->GetWallBitmap(page, table)->FPixels.size(), 4096u);
            EXPECT_EQ(v->GetSpriteBitmap(page, table)->FPixels.size(), 4096u);
        }
        for (int n = 0; n <= v->SoundCount; ++n) v->GetSoundSample(n);
    };
    for (size_t keep = 0; keep < good.size(); keep += 97)
        exercise({good.begin(), good.begin() + static_cast<ptrdiff_t>(keep)});
    // The header, the page table and the first sprite page (offset 54 on).
    const size_t firstWall = 6 + 6 * 8, sprite = firstWall + 2 * 4096;
    for (size_t at :
         {size_t{0}, size_t{2}, size_t{4}, size_t{6}, size_t{38}, sprite, sprite + 2, sprite + 4, sprite + 50}) {
        for (int bit = 0; bit < 8; ++bit) {
            auto bad = good;
            bad[at] ^= static_cast<uint8_t>(1 << bit);
            exercise(bad);
        }
    }
}

}  // namespace

namespace {
// The chunks of a PNG file by type (the last of each type), up to the first
// that runs past the file's end.
std::map<std::string, std::vector<uint8_t>> PngChunks(const std::vector<uint8_t>& file) {
    std::map<std::string, std::vector<uint8_t>> chunks;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t len =
            uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 | file[at + 3];
        if (at + 12 + len > file.size()) break;
        chunks[std::string(file.begin() + at + 4, file.begin() + at + 8)] =
            std::vector<uint8_t>(file.begin() + at + 8, file.begin() + at + 8 + len);
        at += 12 + len;
    }
    return chunks;
}
}  // namespace

// The configured palette is the walls' and sprites' colour table; walls are
// A file that cannot be written fails the export with its reason; the other
// files are still written, and a report shared with an earlier export counts
// only this one's files.
TEST(VSwapExport, FailsWithTheFirstFileNotWritten) {
    TTempDir dir;
    std::filesystem::create_directories(dir / "sprite1.png");
    TWriteReport report;
    report.Add(TStatus::Fail("an earlier file"));
    const TStatus written = TFixture().Load()->Export(dir.path(), {}, report);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("sprite1.png"), std::string::npos) << written.error();
    EXPECT_TRUE(std::filesystem::exists(dir / "sound1.wav"));
    EXPECT_TRUE(TFixture().Load()->Export(dir / "fresh", {}).ok());
}

// opaque (no tRNS chunk), sprites carry one with entry 255 clear.
TEST(VSwapExport, UsesTheConfiguredPaletteAndWallsHaveNoTransparency) {
    TTempDir dir;
    TColorTable table(256);
    for (uint32_t i = 0; i < 256; ++i) table[i] = 0xFF000000u | (i * 0x00030507u & 0xFFFFFFu);
    EXPECT_TRUE(TFixture().Load()->Export(dir.path(), table).ok());
    for (const char* name : {"wall0.png", "sprite0.png"}) {
        SCOPED_TRACE(name);
        const auto chunks = PngChunks(ReadFileBytes(dir / name));
        ASSERT_TRUE(chunks.count("PLTE"));
        const std::vector<uint8_t>& plte = chunks.at("PLTE");
        ASSERT_EQ(plte.size(), 3u * 256);
        for (size_t i = 0; i < 256; ++i) {
            const uint32_t rgb = uint32_t{plte[3 * i]} << 16 | uint32_t{plte[3 * i + 1]} << 8 | plte[3 * i + 2];
            ASSERT_EQ(rgb, table[i] & 0xFFFFFFu) << i;
        }
        const bool sprite = std::string(name) == "sprite0.png";
        ASSERT_EQ(chunks.count("tRNS"), sprite ? 1u : 0u);
        if (sprite) {
            const std::vector<uint8_t>& alpha = chunks.at("tRNS");
            ASSERT_EQ(alpha.size(), 256u);
            EXPECT_EQ(alpha[255], 0);
            EXPECT_EQ(alpha[0], 255);
        }
    }
}
