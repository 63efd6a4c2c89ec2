#include <gtest/gtest.h>

#include "graphics/raw_bitmap.h"
#include "graphics/video_kinds.h"
#include "graphics/graphics.h"
#include "streams/memory_stream.h"

namespace {

TMemoryStreamPtr StreamOf(const std::vector<uint8_t>& bytes) {
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer = bytes;
    s->FSize = static_cast<int32_t>(bytes.size());
    return s;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> Fill(size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

using TKind = TVideoLayout;

// The stream form of the decoder in the kind's default colours (or the
// palette given).
TBitmapPtr RawToBitmap(TKind k, TStream* source, uint8_t flags, int32_t R, int32_t H, int32_t offset,
                       const TPalette* palette = nullptr) {
    return DecodeRawBitmap(k, source, flags, R, H, offset, palette ? *palette : VideoKindOf(k).DefaultPalette());
}

struct TRawCase {
    const char* What;
    TKind kind;
    uint8_t flags;
    int32_t R, H, Offset;
    std::vector<uint8_t> data;
    int32_t width;
    std::vector<uint8_t> pixels;  // one entry: every pixel has that value
    size_t TableSize;
};

TEST(RawToBitmap, LayoutsOfTheThreeReaders) {
    const TRawCase cases[] = {
        // 16x16 EGA tile, 4 planes of 32 bytes: plane 0 all ones -> index 1.
        {"EGA plane 0", TKind::EGA, 0, 2, 16, 0, Concat({Fill(32, 0xFF), Fill(96, 0)}), 16, {1}, 16},
        // Masked: the mask plane comes first and gives bit 4.
        {"EGA mask + plane 0", TKind::EGA, 3, 2, 16, 0, Concat({Fill(64, 0xFF), Fill(96, 0)}), 16, {17}, 32},
        // Flag 4: the mask is read and dropped; the plain 16 colours stay.
        {"EGA mask dropped", TKind::EGA, 7, 2, 16, 0, Concat({Fill(64, 0xFF), Fill(96, 0)}), 16, {1}, 16},
        // Plane k gives bit k: 0x80 in plane 3, 0x40 in plane 1, 0x01 in plane 0.
        {"EGA bit order", TKind::EGA, 0, 1, 1, 0, {0x01, 0x40, 0x00, 0x80}, 8, {8, 2, 0, 0, 0, 0, 0, 1}, 16},
        // Data starting at an offset.
        {"EGA offset", TKind::EGA, 0, 1, 1, 3, {9, 9, 9, 0xF0, 0, 0, 0}, 8, {1, 1, 1, 1, 0, 0, 0, 0}, 16},
        // The source ends inside plane 1: plane 0 is whole, plane 1 has only
        // its first row, the rest stays 0.
        {"EGA short data",
         TKind::EGA,
         0,
         1,
         2,
         0,
         {0xFF, 0x0F, 0xF0},
         8,
         {3, 3, 3, 3, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
         16},
        // CGA: 00 01 10 11 from bit 7 down.
        {"CGA pixel pairs", TKind::CGA, 0, 1, 1, 0, {0x1B}, 4, {0, 1, 2, 3}, 4},
        // CGA masked: mask block 11 00 01 00 gives bits 2-3.
        {"CGA mask block", TKind::CGA, 3, 1, 1, 0, {0xC4, 0x1B}, 4, {12, 1, 6, 3}, 16},
        // VGA: plane 0 holds columns 0 and 4, plane 1 columns 1 and 5, ...
        {"VGA planes",
         TKind::VGA,
         0,
         8,
         1,
         0,
         {10, 11, 12, 13, 14, 15, 16, 17},
         8,
         {10, 12, 14, 16, 11, 13, 15, 17},
         256},
        // Width 6: 2 bytes a plane row; columns 6 and 7 are read and dropped.
        {"VGA odd width", TKind::VGA, 0, 6, 1, 0, {10, 11, 20, 21, 30, 31, 40, 41}, 6, {10, 20, 30, 40, 11, 21}, 256},
        // VGA reads no mask even when asked for one.
        {"VGA masked flag", TKind::VGA, 3, 4, 1, 0, {1, 2, 3, 4, 99, 99, 99, 99}, 4, {1, 2, 3, 4}, 256},
    };
    for (const auto& c : cases) {
        auto in = StreamOf(c.data);
        TBitmapPtr b = RawToBitmap(c.kind, in.get(), c.flags, c.R, c.H, c.Offset);
        ASSERT_NE(b, nullptr) << c.What;
        // The kind's own decoder over the bytes from the offset gives the same.
        const std::span<const uint8_t> bytes = std::span(c.data).subspan(static_cast<size_t>(c.Offset));
        const TBitmapPtr direct =
            VideoKindOf(c.kind).Decode(bytes, c.flags, c.R, c.H, VideoKindOf(c.kind).DefaultPalette(), nullptr);
        ASSERT_NE(direct, nullptr) << c.What;
        EXPECT_EQ(direct->FPixels, b->FPixels) << c.What;
        EXPECT_EQ(b->FWidth, c.width) << c.What;
        EXPECT_EQ(b->FHeight, c.H) << c.What;
        std::vector<uint8_t> expected = c.pixels.size() == 1 ? Fill(size_t(c.width) * c.H, c.pixels[0]) : c.pixels;
        EXPECT_EQ(b->FPixels, expected) << c.What;
        EXPECT_EQ(b->FColorTable->size(), c.TableSize) << c.What;
    }
}

TEST(RawToBitmap, MaskedColourTables) {
    auto in = StreamOf(Concat({Fill(64, 0xFF), Fill(96, 0)}));
    auto b = RawToBitmap(TKind::EGA, in.get(), 3, 2, 16, 0);
    const auto& t = *b->FColorTable;
    EXPECT_EQ(t[1], 0xFF0000AAu);
    // Entry 17: colour 1 blended with white, alpha 0.
    EXPECT_EQ(t[17], 0x007F7FD4u);
    EXPECT_EQ(in->FPos, 160);  // left after the data consumed

    auto c = RawToBitmap(TKind::CGA, StreamOf({0, 0}).get(), 3, 1, 1, 0);
    ASSERT_EQ(c->FColorTable->size(), 16u);
    EXPECT_EQ((*c->FColorTable)[3], 0xFFFFFFFFu);
    for (int j = 1; j < 4; ++j) EXPECT_EQ((*c->FColorTable)[1 + 4 * j], 0x00AAFFFFu) << j;

    // A four-colour palette leaves EGA entries 4 to 15 empty.
    const TPalette four = {int32_t(0xFF000000), int32_t(0xFF111111), int32_t(0xFF222222), int32_t(0xFF333333)};
    auto f = RawToBitmap(TKind::EGA, StreamOf(Fill(4, 0)).get(), 0, 1, 1, 0, &four);
    EXPECT_EQ((*f->FColorTable)[3], 0xFF333333u);
    for (size_t i = 4; i < 16; ++i) EXPECT_EQ((*f->FColorTable)[i], 0u);
}

TEST(RawToBitmap, RefusesWhatCannotBeDecoded) {
    auto in = StreamOf(Fill(16, 1));
    EXPECT_EQ(RawToBitmap(TKind::EGA, nullptr, 0, 2, 16, 0), nullptr);
    EXPECT_EQ(RawToBitmap(TKind::EGA, in.get(), 0, -1, 16, 0), nullptr);
    EXPECT_EQ(RawToBitmap(TKind::VGA, in.get(), 0, 4, -3, 0), nullptr);
    // A table entry of 65535 x 65535 from a damaged archive: no allocation.
    EXPECT_EQ(RawToBitmap(TKind::EGA, in.get(), 3, 65535, 65535, 0), nullptr);
    EXPECT_EQ(VideoKindOf(TKind::EGA).Decode({}, 3, 65535, 65535, EGAPalette(), nullptr), nullptr);
    // A growable stream emptied and refilled with 1 byte: the stale bytes
    // of its block beyond its size are not decoded.
    TDynamicMemoryStream dyn;
    const std::vector<uint8_t> ones(64, 0xFF);
    dyn.Write(ones.data(), 64);
    dyn.Clear();
    dyn.Write(ones.data(), 1);
    auto partial = RawToBitmap(TKind::EGA, &dyn, 0, 1, 2, 0);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->FPixels, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    auto empty = RawToBitmap(TKind::EGA, in.get(), 0, 0, 5, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->FWidth, 0);
}

TEST(RawToBitmap, PixmapCarriesTheMaskAsAlpha) {
    // 8x1 masked: mask 0xF0 (left half transparent), plane 0 all ones.
    auto p = PixmapOf(RawToBitmap(TKind::EGA, StreamOf({0xF0, 0xFF, 0, 0, 0}).get(), 3, 1, 1, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(p->GetPixel(7, 0), 0xFF0000AAu);
    EXPECT_EQ(PixmapOf(RawToBitmap(TKind::EGA, nullptr, 0, 1, 1, 0)), nullptr);
}

TEST(Palettes, DefaultsAndTheirIndependence) {
    EXPECT_EQ(EGAPalette().size(), 16u);
    EXPECT_EQ(uint32_t(EGAPalette()[6]), 0xFFAA5500u);
    EXPECT_EQ(CGAPalette(),
              (TPalette{int32_t(0xFF000000), int32_t(0xFF55FFFF), int32_t(0xFFFF55FF), int32_t(0xFFFFFFFF)}));
    auto vga = VGAPalette();
    ASSERT_EQ(vga.size(), 256u);
    EXPECT_EQ(uint32_t(vga[200]), 0xFFC8C8C8u);
    vga[0] = 5;
    EXPECT_EQ(uint32_t(VGAPalette()[0]), 0xFF000000u);  // each call a new array
    // Entries keep their colour, made opaque; copies are half-way to the blend colour.
    auto m = MaskedPalette({0x00102030}, 0x00305070, 2);
    EXPECT_EQ(m, (TPalette{int32_t(0xFF102030), 0x00203850, 0x00203850, 0x00203850}));
}

}  // namespace
