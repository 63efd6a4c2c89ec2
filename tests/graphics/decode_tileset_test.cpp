#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "graphics/font.h"
#include "graphics/export_all.h"
#include "graphics/graphics.h"
#include "image/png_reader.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "streams/byte_writer.h"
#include "test_support.h"

namespace {

// A CGA font: height 2, only glyph 'A' (4 pixels wide, one byte a row).
// Every later glyph starts at the chunk's end, so 'A' has exactly 2 bytes.
std::vector<uint8_t> CgaFont() {
    std::vector<uint8_t> f(770, 0);
    f[0] = 2;
    for (int g = 'A'; g < 256; ++g) {
        uint16_t o = g == 'A' ? 770 : 772;
        TByteWriter::StoreLE(std::span(f).subspan(2 + 2 * static_cast<size_t>(g), 2), o);
    }
    f[514 + 'A'] = 4;
    f.push_back(0x1B);
    f.push_back(0xE4);
    return f;
}

// A small archive of the video kind's own tile sizes, with the layout set
// directly (no detection):
//   0 picture, 1 masked picture, 2 sprite, 3 font,
//   4 all 8x8 tiles (3), 5 all masked 8x8 tiles (2), 6 .. 6+n16-1 16x16 tiles
//   (the third one sparse), then m16 (18) masked 16x16 tiles, then a text chunk, a
//   sparse chunk and a binary chunk.
// Tile i of the 16x16 kinds is filled with the byte tileByte(i).
struct TSyntheticArchive {
    TGraphArchive Archive;
    TGraphicsLayout Layout;
    TVideoLayout kind = TVideoLayout::EGA;
    int N16;
    int ChunkText, ChunkBinary;

    // The graphics over the archive and the layout as it stands.
    TGraphics Graphics() const { return GraphicsOf(Archive, Layout, kind); }

    static TSyntheticArchive Make(TVideoLayout kind, int N16, uint8_t (*tileByte)(int), int m16 = 18) {
        const std::array<int32_t, 6>& sizes = VideoKindOf(kind).TileBytes;
        std::vector<TFixtureChunk> chunks;
        chunks.push_back(Normal(std::vector<uint8_t>(16, 0x1B)));        // picture
        chunks.push_back(Normal({0xC0, 0x1B, 0xC0, 0x1B, 0, 0, 0, 0}));  // masked picture
        chunks.push_back(Normal(std::vector<uint8_t>(16, 0xFF)));        // sprite
        chunks.push_back(Normal(CgaFont()));                             // font
        std::vector<uint8_t> t8;
        for (int i = 0; i < 3; ++i) t8.insert(t8.end(), sizes[Tile8], static_cast<uint8_t>(0x55 * (i + 1)));
        chunks.push_back(TileChunk(t8));
        chunks.push_back(TileChunk(std::vector<uint8_t>(2 * sizes[Tile8M], 0)));
        for (int i = 0; i < N16; ++i)
            chunks.push_back(i == 2 ? Sparse() : TileChunk(std::vector<uint8_t>(sizes[Tile16], tileByte(i))));
        for (int i = 0; i < m16; ++i) chunks.push_back(TileChunk(std::vector<uint8_t>(sizes[Tile16M], tileByte(i))));
        TSyntheticArchive a;
        a.N16 = N16;
        a.ChunkText = static_cast<int>(chunks.size());
        chunks.push_back(Normal({'T', 'I', 'L', 'E', 13, 10}));
        chunks.push_back(Sparse());
        a.ChunkBinary = a.ChunkText + 2;
        chunks.push_back(Normal({'T', 0, 'X'}));

        TGraphicsInfo& info = a.Layout.Info.emplace();
        info.Tile8Count = 3;
        info.Tile8Start = 4;
        info.Tile8MCount = 2;
        info.Tile8MStart = 5;
        info.Tile16Count = static_cast<uint16_t>(N16);
        info.Tile16Start = 6;
        info.Tile16MCount = static_cast<uint16_t>(m16);
        info.Tile16MStart = static_cast<uint16_t>(6 + N16);
        info.ExternStart = static_cast<uint16_t>(a.ChunkText);
        TArchiveFixture fixture(chunks);
        a.Archive = fixture.Archive();
        a.kind = kind;
        TGraphicsLayout& r = a.Layout;
        // Row widths in the kind's unit: 8 pixels are 2 CGA bytes, 8 VGA pixels.
        const int32_t ppb = VideoKindOf(kind).PixelsPerByte;
        const uint16_t w = static_cast<uint16_t>(8 / ppb);
        r.Unmasked = {1, 0, {{w, 2, 2 * w}}};
        r.Masked = {1, 1, {{static_cast<uint16_t>(4 / ppb), 1, 8}}};
        r.Sprites = {1, 2, {TSpriteInfo{w, 1, 0, 0, 0, 0, 0, 0, 0, 16}}};
        r.FontCount = 1;
        r.FontStart = 3;
        return a;
    }
};

uint8_t CgaTileByte(int i) { return static_cast<uint8_t>(0x55 * (i % 4)); }  // all pixels i mod 4
uint8_t VgaTileByte(int i) { return static_cast<uint8_t>(10 + i); }          // all pixels 10 + i

std::vector<uint8_t> TilePixels(const TBitmapPtr& b, int tile) {
    const size_t n = static_cast<size_t>(b->FWidth) * b->FWidth;
    return {b->FPixels.begin() + static_cast<ptrdiff_t>(n * tile),
            b->FPixels.begin() + static_cast<ptrdiff_t>(n * (tile + 1))};
}

TEST(Tilesets, CgaKindsFromTheirChunks) {
    auto a = TSyntheticArchive::Make(TVideoLayout::CGA, 19, CgaTileByte);
    const TGraphics r = a.Graphics();
    auto t16 = TilesetBitmap(r, Tile16);
    ASSERT_NE(t16, nullptr);
    EXPECT_EQ(t16->FWidth, 16);
    EXPECT_EQ(t16->FHeight, 16 * 19);
    EXPECT_EQ(t16->FColorTable->size(), 4u);
    for (int i = 0; i < 19; ++i) {
        uint8_t expected = i == 2 ? 0 : static_cast<uint8_t>(i % 4);  // the sparse chunk is a blank tile
        EXPECT_EQ(TilePixels(t16, i), std::vector<uint8_t>(256, expected)) << i;
    }
    auto t16m = TilesetBitmap(r, Tile16M);
    ASSERT_NE(t16m, nullptr);
    EXPECT_EQ(t16m->FColorTable->size(), 16u);
    // Masked CGA tiles: the first block is the mask, the colours come second.
    EXPECT_EQ(TilePixels(t16m, 1), std::vector<uint8_t>(256, 5));  // mask 01, colour 01
    // 8x8 tiles: one chunk, tile i at byte 16 i.
    auto t8 = TilesetBitmap(r, Tile8);
    ASSERT_NE(t8, nullptr);
    EXPECT_EQ(t8->FHeight, 24);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TilePixels(t8, i), std::vector<uint8_t>(64, static_cast<uint8_t>(i + 1)));
    EXPECT_EQ(TilesetBitmap(r, 6), nullptr);
    EXPECT_EQ(TilesetBitmap(r, Tile32), nullptr);  // count 0
}

TEST(Tilesets, SparseEightByEightChunk) {
    auto a = TSyntheticArchive::Make(TVideoLayout::EGA, 18, CgaTileByte);
    a.Layout.Info->Tile8Start = 8;  // the sparse chunk
    const TGraphics r = a.Graphics();
    auto blank = TilesetBitmap(r, Tile8);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->FWidth, 8);
    EXPECT_EQ(blank->FPixels, std::vector<uint8_t>(8 * 24, 0));
    EXPECT_EQ(blank->FColorTable->size(), 256u);  // no tile decoded: the new bitmap's table
}

TEST(Tilesets, VgaTilesAndPictures) {
    auto a = TSyntheticArchive::Make(TVideoLayout::VGA, 18, VgaTileByte);
    const TGraphics r = a.Graphics();
    auto t16 = TilesetBitmap(r, Tile16);
    ASSERT_NE(t16, nullptr);
    EXPECT_EQ(t16->FColorTable->size(), 256u);
    EXPECT_EQ(TilePixels(t16, 5), std::vector<uint8_t>(256, 15));
    // Masked VGA tiles: the first 256 bytes only.
    auto t16m = TilesetBitmap(r, Tile16M);
    EXPECT_EQ(TilePixels(t16m, 17), std::vector<uint8_t>(256, 27));
    auto pic = UnmaskedBitmap(r, 0);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->FWidth, 8);
    EXPECT_EQ(pic->FPixels, std::vector<uint8_t>(16, 0x1B));
    EXPECT_EQ(UnmaskedBitmap(r, 1), nullptr);
    EXPECT_NE(PixmapOf(UnmaskedBitmap(r, 0)), nullptr);
}

TEST(Pictures, CgaPicturesMaskedPicturesAndSprites) {
    auto a = TSyntheticArchive::Make(TVideoLayout::CGA, 18, CgaTileByte);
    const TGraphics r = a.Graphics();
    auto pic = UnmaskedBitmap(r, 0);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->FWidth, 8);
    EXPECT_EQ(pic->FPixels, (std::vector<uint8_t>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    // Mask block 11 00 00 00, colours 00 01 10 11: the first pixel transparent.
    auto masked = MaskedBitmap(r, 0);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->FPixels, (std::vector<uint8_t>{12, 1, 2, 3}));
    EXPECT_EQ((*masked->FColorTable)[12] >> 24, 0u);
    auto sprite = PixmapOf(SpriteBitmap(r, 0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetPixel(0, 0) >> 24, 0u);  // mask all ones
    EXPECT_EQ(MaskedBitmap(r, 1), nullptr);
    EXPECT_EQ(SpriteBitmap(r, -1), nullptr);
    a.Layout.Unmasked.Entries[0].size = 0;  // an empty entry
    EXPECT_EQ(UnmaskedBitmap(a.Graphics(), 0), nullptr);
    // A damaged table entry claiming 65535 x 65535 is refused, not allocated.
    a.Layout.Sprites.Entries[0] = TSpriteInfo{65535, 65535, 0, 0, 0, 0, 0, 0, 0, 0x7FFFFFFF};
    EXPECT_EQ(SpriteBitmap(a.Graphics(), 0), nullptr);
}

struct TExportCase {
    const char* What;
    TSyntheticArchive (*Make)();
    std::pair<int, int> Tile16, Tile16m;
    std::vector<std::string> Warnings;
};

TEST(ExportAll, SyntheticArchivesOfEveryClass) {
    const TExportCase cases[] = {
        // 19 unmasked 16x16 tiles: the warning, and the single column.
        {"CGA",
         [] { return TSyntheticArchive::Make(TVideoLayout::CGA, 19, CgaTileByte); },
         {16, 304},
         {288, 16},
         {"WARNING: Tile16 <> 0 (mod 18)"}},
        {"VGA", [] { return TSyntheticArchive::Make(TVideoLayout::VGA, 36, VgaTileByte); }, {288, 32}, {288, 16}, {}},
        // 19 masked 16x16 tiles: the masked kind's own warning, its single column.
        {"EGA",
         [] { return TSyntheticArchive::Make(TVideoLayout::EGA, 18, CgaTileByte, 19); },
         {288, 16},
         {16, 304},
         {"WARNING: Tile16m <> 0 (mod 18)"}},
    };
    for (const auto& c : cases) {
        auto a = c.Make();
        auto dialogs = std::make_shared<TRecordingDialogs>();
        SetDialogService(dialogs);
        TTempDir dir;
        TWriteReport report;
        static_cast<void>(ExportAllGraphics(a.Graphics(), dir.path(), report));  // the report is checked below
        SetDialogService(nullptr);
        auto names = ListDirectory(dir.path()).value_or(std::vector<std::string>{});
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"CHUNK " + std::to_string(a.ChunkText) + ".TXT",
                                                   "CHUNK " + std::to_string(a.ChunkBinary) + ".BIN", "FONT 0.BIN",
                                                   "FONT 0.PNG", "MASKED 0.PNG", "SPRITE 0.PNG", "TILE16.PNG",
                                                   "TILE16M.PNG", "TILE8.PNG", "TILE8M.PNG", "UNMASKED 0.PNG"}))
            << c.What;
        auto size = [&](const char* name) {
            auto b = LoadBitmapURL(TSource(dir / name));
            return b ? std::pair{b->FWidth, b->FHeight} : std::pair{-1, -1};
        };
        EXPECT_EQ(size("TILE16.PNG"), c.Tile16) << c.What;
        EXPECT_EQ(size("TILE16M.PNG"), c.Tile16m) << c.What;
        EXPECT_EQ(size("FONT 0.PNG"), std::pair(4 * 16, 2 * 16)) << c.What;
        // The warnings go back in the report, for the programs to show; the
        // export itself raises no message box.
        EXPECT_EQ(report.Warnings(), c.Warnings) << c.What;
        EXPECT_TRUE(dialogs->Shown.empty()) << c.What;
        EXPECT_EQ(ReadFileText(dir / ("CHUNK " + std::to_string(a.ChunkText) + ".TXT")), "TILE\r\n") << c.What;
        // The masked tileset carries its transparency; the unmasked one has none.
        auto masked = LoadBitmapURL(TSource(dir / "TILE16M.PNG"));
        ASSERT_NE(masked, nullptr);
        if (std::string(c.What) == "CGA") {
            EXPECT_EQ((*masked->FColorTable)[4] >> 24, 0u);
        }
    }
}

}  // namespace
