// The encoders beside their decoders: pixels -> archive bytes -> pixels, and
// archive bytes -> pixels -> archive bytes, for every layout.
#include <gtest/gtest.h>

#include <random>

#include "graphics/font_encode.h"
#include "graphics/planar.h"
#include "graphics/planar_encode.h"
#include "streams/memory_stream.h"

namespace {

// Random pixels and random bytes make the round trip through EncodePlanar and DecodePlanar, and
// literal byte strings fix the stored order, which a round trip alone cannot prove. Fonts take a
// longer path: glyph pixels are encoded to a chunk, loaded as a font and drawn again, and the
// drawn colours are compared. The encoders report input they refuse by returning an empty vector.
// The random generators have fixed seeds, so a failure repeats on the next run.
std::vector<uint8_t> Decode(const TPlanarShape& shape, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> pixels(static_cast<size_t>(PixelWidth(shape) * shape.height), 0);
    DecodePlanar(shape, data, pixels.data());
    return pixels;
}

// R is in the layout's own unit: one step is 8 pixels for EGA, 4 for CGA and 1 for VGA. Fields not
// set here keep their defaults.
TPlanarShape Shape(TVideoLayout layout, int R, int H, bool masked) {
    TPlanarShape s;
    s.Layout = layout;
    s.RowWidth = R;
    s.height = H;
    s.Masked = masked;
    return s;
}

struct TShapeCase {
    const char* What;
    TVideoLayout Layout;
    int R, H;
    bool Masked;
    // One bit per EGA plane, so 4, or 5 with the mask; 2 for CGA, or 4 with its mask block; a full
    // byte for VGA.
    int IndexBits;  // the index range the layout carries
};

// The VGA widths must stay multiples of 4. Other widths have padding bytes that decoding drops, so
// random bytes could not come back unchanged.
const TShapeCase kShapes[] = {
    {"EGA 8x8 tile", TVideoLayout::EGA, 1, 8, false, 4},
    {"EGA masked 16x16 tile", TVideoLayout::EGA, 2, 16, true, 5},
    {"EGA picture 24x5", TVideoLayout::EGA, 3, 5, false, 4},
    {"CGA 16x16 tile", TVideoLayout::CGA, 4, 16, false, 2},
    {"CGA masked sprite 12x7", TVideoLayout::CGA, 3, 7, true, 4},
    {"VGA 16x16 tile", TVideoLayout::VGA, 16, 16, false, 8},
    {"VGA picture 8x3", TVideoLayout::VGA, 8, 3, false, 8},
};

TEST(EncodePlanar, PixelsComeBackFromTheirBytes) {
    std::mt19937 rng(7);
    for (const TShapeCase& c : kShapes) {
        const TPlanarShape shape = Shape(c.Layout, c.R, c.H, c.Masked);
        std::vector<uint8_t> pixels(static_cast<size_t>(PixelWidth(shape) * c.H));
        // Keeps only bits the layout can store: 5 index bits give the mask 31. A higher bit would
        // be lost in encoding and the comparison would fail.
        for (uint8_t& p : pixels) p = static_cast<uint8_t>(rng() & ((1u << c.IndexBits) - 1));
        const std::vector<uint8_t> bytes = EncodePlanar(shape, pixels);
        // For example, the masked 16x16 EGA tile takes 2 bytes x 16 rows x 5 planes = 160 bytes.
        EXPECT_EQ(static_cast<int64_t>(bytes.size()), LayoutBytes(shape)) << c.What;
        EXPECT_EQ(Decode(shape, bytes), pixels) << c.What;
    }
}

TEST(EncodePlanar, BytesComeBackFromTheirPixels) {
    std::mt19937 rng(11);
    for (const TShapeCase& c : kShapes) {
        const TPlanarShape shape = Shape(c.Layout, c.R, c.H, c.Masked);
        std::vector<uint8_t> bytes(static_cast<size_t>(LayoutBytes(shape)));
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
        EXPECT_EQ(EncodePlanar(shape, Decode(shape, bytes)), bytes) << c.What;
    }
}

TEST(EncodePlanar, StoredOrderOfEachLayout) {
    struct TCase {
        const char* What;
        TPlanarShape Shape;
        std::vector<uint8_t> pixels, Bytes;
    };
    // In the CGA mask case the pixels 12, 0, 7, 0 have the upper bit pairs 11 00 01 00, which is
    // 0xC4, and the lower pairs 00 00 11 00, which is 0x0C.
    const TCase cases[] = {
        // Plane k holds bit k; pixel 0 in bit 7 of each plane byte.
        {"EGA planes", Shape(TVideoLayout::EGA, 1, 1, false), {8, 2, 0, 0, 0, 0, 0, 1}, {0x01, 0x40, 0x00, 0x80}},
        // The mask plane (bit 4) is stored first.
        {"EGA mask first", Shape(TVideoLayout::EGA, 1, 1, true), {17, 16, 0, 0, 0, 0, 0, 0}, {0xC0, 0x80, 0, 0, 0}},
        // 00 01 10 11 from bit 7 down.
        {"CGA pairs", Shape(TVideoLayout::CGA, 1, 1, false), {0, 1, 2, 3}, {0x1B}},
        // Mask block (bits 2-3) first, then the colours.
        {"CGA mask block", Shape(TVideoLayout::CGA, 1, 1, true), {12, 0, 7, 0}, {0xC4, 0x0C}},
        // Plane p holds columns p, p + 4.
        {"VGA planes",
         Shape(TVideoLayout::VGA, 8, 1, false),
         {10, 12, 14, 16, 11, 13, 15, 17},
         {10, 11, 12, 13, 14, 15, 16, 17}},
        // A width of 6: the last column group of planes 2 and 3 is padding.
        {"VGA padding", Shape(TVideoLayout::VGA, 6, 1, false), {1, 2, 3, 4, 5, 6}, {1, 5, 2, 6, 3, 0, 4, 0}},
    };
    for (const TCase& c : cases) EXPECT_EQ(EncodePlanar(c.Shape, c.pixels), c.Bytes) << c.What;
}

TEST(EncodePlanar, RefusesPixelsOfAnotherSize) {
    // Two bytes by 16 rows need 256 pixels, so 255 is one short.
    EXPECT_TRUE(EncodePlanar(Shape(TVideoLayout::EGA, 2, 16, false), std::vector<uint8_t>(255)).empty());
    EXPECT_TRUE(EncodePlanar(Shape(TVideoLayout::VGA, 0, 4, false), {}).empty());
}

TEST(EncodePlanar, DroppedMaskIsWrittenClear) {
    TPlanarShape shape = Shape(TVideoLayout::EGA, 1, 1, true);
    shape.DropMask = true;
    // 17 is the mask bit plus colour 1. The mask plane keeps its place as the first byte but is
    // written as 0, and colour 1 fills plane 0.
    EXPECT_EQ(EncodePlanar(shape, std::vector<uint8_t>(8, 17)), (std::vector<uint8_t>{0, 0xFF, 0, 0, 0}));
}

// The load result is not checked here, so callers have to test the font. The font is used after
// the local stream is gone and must not depend on it.
TTxGAFont LoadFont(const std::vector<uint8_t>& chunk) {
    TMemoryStream in;
    in.FBuffer = chunk;
    in.FSize = static_cast<int32_t>(chunk.size());
    TTxGAFont font;
    (void)font.LoadHeader(TSource(in));
    return font;
}

TEST(EncodeFontChunk, GlyphsComeBackInEachEncoding) {
    struct TCase {
        uint8_t kind;
        uint32_t Colours[4];  // the decoder's colour of each value
        // How many different pixel values the encoding holds; colours from this index on are
        // unused.
        uint8_t Values;
    };
    const TCase cases[] = {
        {GlyphEGA, {0xFF000000, 0xFFFFFFFF, 0, 0}, 2},
        {GlyphCGA, {0xFF000000, 0xFF55FFFF, 0xFFFF55FF, 0xFFFFFFFF}, 4},
        {GlyphVGA, {0xFF000000, 0xFFFFFFFF, 0, 0}, 2},
    };
    std::mt19937 rng(3);
    for (const TCase& c : cases) {
        const uint16_t height = 7;
        std::array<TFontGlyph, 256> glyphs{};
        // Widths 5 to 14 on the printable glyphs (wide enough that every
        // glyph votes for its own encoding), none elsewhere.
        for (int g = 33; g < 127; ++g) {
            glyphs[g].Width = static_cast<uint8_t>(5 + g % 10);
            glyphs[g].Pixels.resize(size_t{glyphs[g].Width} * height);
            for (uint8_t& p : glyphs[g].Pixels) p = static_cast<uint8_t>(rng() % c.Values);
        }
        const TTxGAFont font = LoadFont(EncodeFontChunk(height, glyphs, c.kind));
        // The kind is not handed to the loader, which has to find it from the glyph data. The
        // colours compared below depend on it, so a wrong guess ends the test.
        ASSERT_EQ(font.GraphType, c.kind);
        TTxGAFont copy = font;
        // The first and last filled glyphs and one between, with widths 8, 10 and 11, so rows that
        // end on a byte boundary and rows that do not are both covered.
        for (int g : {33, 65, 126}) {
            TPixmapPtr px = copy.GetGlyph(g);
            ASSERT_TRUE(px);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < glyphs[g].Width; ++x)
                    ASSERT_EQ(px->GetPixel(x, y), c.Colours[glyphs[g].Pixels[y * glyphs[g].Width + x]])
                        << "glyph " << g << " at " << x << "," << y;
        }
    }
}

TEST(EncodeFontChunk, RefusesWhatItCannotStore) {
    std::array<TFontGlyph, 256> glyphs{};
    glyphs[65].Width = 3;
    glyphs[65].Pixels.resize(5);  // not 3 x 2
    EXPECT_TRUE(EncodeFontChunk(2, glyphs, GlyphEGA).empty());
    glyphs[65].Pixels.resize(6);
    // The pixel count is now right, so only the undecided kind is left as a reason to refuse.
    EXPECT_TRUE(EncodeFontChunk(2, glyphs, GlyphUndecided).empty());
    // The 770 bytes are 2 for the height, 512 for the offsets and 256 for the widths. The one
    // glyph adds a byte for each of its 2 rows, and glyphs of width 0 add nothing.
    EXPECT_EQ(EncodeFontChunk(2, glyphs, GlyphEGA).size(), 770u + 2);
}

}  // namespace
