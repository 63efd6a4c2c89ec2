#include <gtest/gtest.h>

#include "graphics/font.h"
#include "streams/byte_writer.h"
#include "streams/memory_stream.h"

namespace {

constexpr uint32_t kClear = 0x00FF55FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A font chunk: height, 256 offsets, 256 widths, then each glyph's bytes.
// Glyphs not listed have width 0 and no data.
struct TGlyphSpec {
    int Glyph;
    int width;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> MakeFont(int height, const std::vector<TGlyphSpec>& glyphs) {
    std::vector<uint8_t> chunk(770, 0);
    TByteWriter::StoreLE(std::span(chunk).first(2), static_cast<uint32_t>(height));
    std::vector<const TGlyphSpec*> byGlyph(256, nullptr);
    for (const auto& g : glyphs) byGlyph[g.Glyph] = &g;
    for (int g = 0; g < 256; ++g) {
        size_t at = chunk.size();
        TByteWriter::StoreLE(std::span(chunk).subspan(2 + 2 * static_cast<size_t>(g), 2), static_cast<uint32_t>(at));
        if (byGlyph[g]) {
            chunk[514 + g] = static_cast<uint8_t>(byGlyph[g]->width);
            chunk.insert(chunk.end(), byGlyph[g]->data.begin(), byGlyph[g]->data.end());
        }
    }
    return chunk;
}

TTxGAFont Load(const std::vector<uint8_t>& chunk) {
    TMemoryStream in;
    in.FBuffer = chunk;
    in.FSize = static_cast<int32_t>(chunk.size());
    TTxGAFont font;
    (void)font.LoadHeader(TSource(in));
    return font;
}

std::vector<uint8_t> Bytes(size_t n, uint8_t v = 0xFF) { return std::vector<uint8_t>(n, v); }

TEST(FontDetection, VotesDecideTheEncoding) {
    struct TCase {
        const char* What;
        int height;
        std::vector<TGlyphSpec> Glyphs;
        uint8_t Expected;
    };
    std::vector<TGlyphSpec> allVga;
    for (int g = 0; g < 256; ++g) allVga.push_back({g, 7, Bytes(7 * 4)});
    const TCase cases[] = {
        // Height 10: width 6 stores 10 bytes as EGA (CGA would need 20).
        {"a 6-pixel glyph of 10 bytes votes EGA", 10, {{65, 6, Bytes(10)}}, GlyphEGA},
        // Width 3: CGA and EGA both store one byte a row; CGA is tried first.
        {"a 3-pixel glyph of 10 bytes votes CGA", 10, {{65, 3, Bytes(10)}}, GlyphCGA},
        {"all 256 glyphs of one size decide VGA", 4, allVga, GlyphVGA},
        // One EGA and one VGA vote, no CGA vote: a tie leaves it undecided.
        {"an EGA/VGA tie stays undecided", 2, {{1, 9, Bytes(4)}, {2, 9, Bytes(18)}}, GlyphUndecided},
        {"a glyph matching no size does not vote", 10, {{65, 6, Bytes(11)}}, GlyphUndecided},
        // Glyph 255 has no next offset: its size runs to the end of the chunk.
        {"glyph 255 is measured to the end", 3, {{255, 16, Bytes(6)}}, GlyphEGA},
    };
    for (const auto& c : cases) {
        TTxGAFont font = Load(MakeFont(c.height, c.Glyphs));
        EXPECT_EQ(font.GraphType, c.Expected) << c.What;
    }
}

TEST(FontDetection, ShortOrMissingSourceLeavesTheFontEmpty) {
    TTxGAFont font = Load(Bytes(769, 0));
    EXPECT_EQ(font.GraphType, GlyphUndecided);
    EXPECT_EQ(font.GetFont(), nullptr);
    EXPECT_EQ(font.GetGlyph(0), nullptr);
    TTxGAFont missing;
    EXPECT_EQ(missing.LoadHeader(TSource("/nonexistent/FONT.BIN")).error(), "the font cannot be opened");
    EXPECT_EQ(missing.GetFont(), nullptr);
    EXPECT_EQ(font.Check().error(), "it is shorter than the 770 bytes of a font's header");
}

TEST(FontGlyphs, EgaGlyphDrawsOnlyItsWidth) {
    // Width 12, height 1: bytes 0xAA 0xAF = 1010 1010 1010 | 1111; the low
    // four bits of the second byte lie beyond the width and are not drawn.
    TTxGAFont font = Load(MakeFont(1, {{65, 12, {0xAA, 0xAF}}, {66, 14, {0, 0}}}));
    ASSERT_EQ(font.GraphType, GlyphEGA);
    auto g = font.GetGlyph(65);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Width(), 14);
    EXPECT_EQ(g->Height(), 1);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(g->GetPixel(x, 0), x % 2 == 0 ? kWhite : kBlack) << x;
    EXPECT_EQ(g->GetPixel(12, 0), kClear);
    EXPECT_EQ(g->GetPixel(13, 0), kClear);
}

TEST(FontGlyphs, CgaAndVgaColours) {
    // Width 4, height 1, four bytes: only the VGA size (4) matches.
    // CGA reading of byte 0x1B = 00 01 10 11: black, light cyan, light
    // magenta, white. VGA: any non-zero byte is white.
    TTxGAFont font = Load(MakeFont(1, {{7, 4, {0x1B, 0x00, 0x05, 0x00}}}));
    ASSERT_EQ(font.GraphType, GlyphVGA);
    auto c = font.GetGlyphCGA(7);
    ASSERT_NE(c, nullptr);
    const uint32_t expectedCga[] = {0xFF000000, 0xFF55FFFF, 0xFFFF55FF, 0xFFFFFFFF};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c->GetPixel(x, 0), expectedCga[x]) << x;
    auto v = font.GetGlyph(7);
    const uint32_t expectedVga[] = {kWhite, kBlack, kWhite, kBlack};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(v->GetPixel(x, 0), expectedVga[x]) << x;
    EXPECT_EQ(font.GetGlyph(2)->GetPixel(0, 0), kClear);  // width 0: all transparent
}

// A CGA glyph 6 pixels wide takes two bytes a row (four pixels a byte, the
// last two bits pairs of the second byte unused): rows 0x1B 0xE0 and 0xE4
// 0x40 are 00 01 10 11 | 11 10 and 11 10 01 00 | 01 00. Only the CGA size
// (2 x 2 bytes) matches the 4 bytes of data.
TEST(FontGlyphs, CgaRowsWiderThanOneByte) {
    TTxGAFont font = Load(MakeFont(2, {{65, 6, {0x1B, 0xE0, 0xE4, 0x40}}}));
    ASSERT_EQ(font.GraphType, GlyphCGA);
    auto g = font.GetGlyph(65);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Width(), 6);
    ASSERT_EQ(g->Height(), 2);
    const uint32_t k[4] = {0xFF000000, 0xFF55FFFF, 0xFFFF55FF, 0xFFFFFFFF};
    const int rows[2][6] = {{0, 1, 2, 3, 3, 2}, {3, 2, 1, 0, 1, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(g->GetPixel(x, y), k[rows[y][x]]) << x << "," << y;
}

TEST(FontSheet, SixteenBySixteenCells) {
    // Width 9 (the widest glyph), height 10; glyph 65 = all ones.
    std::vector<uint8_t> rows;
    for (int y = 0; y < 10; ++y) rows.insert(rows.end(), {0xFF, 0x80});
    TTxGAFont font = Load(MakeFont(10, {{65, 9, rows}}));
    ASSERT_EQ(font.GraphType, GlyphEGA);
    auto sheet = font.GetFont();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Width(), 144);
    EXPECT_EQ(sheet->Height(), 160);
    EXPECT_TRUE(sheet->HasAlpha());
    EXPECT_EQ(sheet->GetPixel(9, 40), kWhite);
    EXPECT_EQ(sheet->GetPixel(17, 49), kWhite);
    EXPECT_EQ(sheet->GetPixel(8, 40), kClear);
    EXPECT_EQ(sheet->GetPixel(18, 40), kClear);
}

TEST(FontGlyphs, DamagedOffsetsDrawNothingOutsideTheChunk) {
    auto chunk = MakeFont(10, {{65, 8, Bytes(10)}});
    chunk[2 + 2 * 65] = 0xFF;  // offset 0xFFFF: far past the chunk
    chunk[3 + 2 * 65] = 0xFF;
    TTxGAFont font;
    TMemoryStream in;
    in.FBuffer = chunk;
    in.FSize = static_cast<int32_t>(chunk.size());
    (void)font.LoadHeader(TSource(in));
    auto g = font.GetGlyphEGA(65);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetPixel(0, 0), kClear);
    // A second, narrower font keeps the wider cell.
    auto narrow = MakeFont(10, {{65, 3, Bytes(10)}});
    TMemoryStream in2;
    in2.FBuffer = narrow;
    in2.FSize = static_cast<int32_t>(narrow.size());
    (void)font.LoadHeader(TSource(in2));
    EXPECT_EQ(font.Width, 8);
    EXPECT_EQ(font.GraphType, GlyphCGA);
}

}  // namespace
