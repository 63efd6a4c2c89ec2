#include "image/png_reader.h"

#include <gtest/gtest.h>

#include "png_test_util.h"
#include "test_support.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(QUILLMAP_TEST_DIR) + "/fixtures/" + name; }

// The fixtures were written by libpng (fixtures/make_fixtures.c) with pixel
// (x, y) = (5x + 3y + xy) mod levels and palette entry i = (37i + 11, 91i + 3,
// 255 - 13i), alpha 50i for the first `trns` entries.
struct TFixtureCase {
    const char* name;
    int width, height, Levels, Palette, Trns;
};

}  // namespace

TEST(PngReader, ReadsImagesOfOtherEncoders) {
    const TFixtureCase cases[] = {
        {"pal1_8x3.png", 8, 3, 2, 2, 0},         // one data byte a row, leftmost pixel in the top bit
        {"pal2_13x5_trns.png", 13, 5, 3, 3, 1},  // spare low bits at the end of each row
        {"pal4_7x6_adam7.png", 7, 6, 16, 16, 0},
        {"pal8_37x29_adam7_idats.png", 37, 29, 200, 200, 200},  // ten IDAT chunks, all filter types, text chunks
        {"grey8_33x9_filters.png", 33, 9, 256, 0, 0},
        {"grey1_1x9_adam7.png", 1, 9, 2, 0, 0},  // passes 2, 4 and 6 have no columns
        {"grey4_21x4.png", 21, 4, 16, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = LoadBitmapURL(Fixture(c.name));
        ASSERT_TRUE(b);
        ASSERT_EQ(b->FWidth, c.width);
        ASSERT_EQ(b->FHeight, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(b->FPixels[y * c.width + x], (5 * x + 3 * y + x * y) % c.Levels) << x << "," << y;
        if (c.Palette == 0) {
            EXPECT_EQ(*b->FColorTable, TColorTable(256, 0));  // greyscale: transparent black
            continue;
        }
        ASSERT_EQ(b->FColorTable->size(), static_cast<size_t>(c.Palette));
        for (int i = 0; i < c.Palette; ++i) {
            uint32_t alpha = i < c.Trns ? uint32_t(i * 50) : 255;
            uint32_t want = (alpha << 24) | (uint32_t(uint8_t(i * 37 + 11)) << 16) |
                            (uint32_t(uint8_t(i * 91 + 3)) << 8) | uint8_t(255 - i * 13);
            ASSERT_EQ((*b->FColorTable)[i], want) << i;
        }
    }
}

TEST(PngReader, GreyTransparencySetsTheFirstTwoEntries) {
    // The greyscale tRNS chunk holds one 16-bit grey value, 00 03.
    auto b = LoadBitmapURL(Fixture("grey2_5x5_trns.png"));
    ASSERT_TRUE(b);
    EXPECT_EQ((*b->FColorTable)[0], 0u);
    EXPECT_EQ((*b->FColorTable)[1], 0x03000000u);
    EXPECT_EQ((*b->FColorTable)[2], 0u);
}

TEST(PngReader, RefusesWhatABitmapCannotHold) {
    for (const char* name : {"grey16_4x4.png", "rgb8_4x4.png", "rgba8_4x4.png"}) {
        auto s = TFileStream::Open(Fixture(name), TOpenMode::Read);
        ASSERT_TRUE(s);
        EXPECT_EQ(LoadBitmapURL(TSource(*s)), nullptr) << name;
        EXPECT_EQ(s->Pos(), -1) << "stream left open: " << name;
    }
}

namespace {
// An 8 x 2 palette image, 8 bits a pixel, rows 0..7 and 8..15, built chunk by chunk.
std::vector<uint8_t> Raw8x2() {
    std::vector<uint8_t> raw;
    for (int y = 0; y < 2; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 8; ++x) raw.push_back(static_cast<uint8_t>(y * 8 + x));
    }
    return raw;
}
std::vector<uint8_t> Palette(int n) {
    std::vector<uint8_t> p;
    for (int i = 0; i < n; ++i) p.insert(p.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    return p;
}
TBitmapPtr Decode(const std::vector<uint8_t>& bytes) {
    auto s = MemoryOf(bytes);
    return LoadBitmapURL(TSource(s));
}
}  // namespace

TEST(PngReader, DamagedAndUnusualFiles) {
    const auto sig = PngSignatureBytes();
    const auto ihdr = IhdrData(8, 2, 8, 3);
    const auto idat = Deflate(Raw8x2());
    auto file = [&](std::initializer_list<std::pair<std::string, std::vector<uint8_t>>> chunks) {
        auto out = sig;
        for (const auto& [type, data] : chunks) AppendChunk(out, type, data);
        return out;
    };
    const std::vector<uint8_t> none;
    const std::vector<uint8_t> sixteen(16, 7);

    struct TCase {
        const char* What;
        std::vector<uint8_t> Bytes;
        bool Decodes;
        std::vector<uint8_t> pixels;  // checked when decodes
    } cases[] = {
        {"complete", file({{"IHDR", ihdr}, {"PLTE", Palette(16)}, {"IDAT", idat}, {"IEND", none}}), true, {}},
        {"no IEND: what was decoded", file({{"IHDR", ihdr}, {"PLTE", Palette(16)}, {"IDAT", idat}}), true, {}},
        {"PLTE before IHDR", file({{"PLTE", Palette(16)}, {"IHDR", ihdr}, {"IDAT", idat}}), false, {}},
        {"tRNS before IHDR", file({{"tRNS", {1}}, {"IHDR", ihdr}}), false, {}},
        {"IDAT before IHDR", file({{"IDAT", idat}, {"IHDR", ihdr}}), false, {}},
        {"true colour IHDR then PLTE", file({{"IHDR", IhdrData(8, 2, 8, 2)}, {"PLTE", Palette(2)}}), false, {}},
        {"bit depth 3", file({{"IHDR", IhdrData(8, 2, 3, 3)}, {"IDAT", idat}}), false, {}},
        {"bit depth 0", file({{"IHDR", IhdrData(8, 2, 0, 0)}, {"IDAT", idat}}), false, {}},
        {"palette of 16 bits", file({{"IHDR", IhdrData(8, 2, 16, 3)}, {"IDAT", idat}}), false, {}},
        {"width 0", file({{"IHDR", IhdrData(0, 2, 8, 3)}, {"IDAT", idat}}), false, {}},
        {"2^28 pixels and one more row",
         file({{"IHDR", IhdrData(1 << 14, (1 << 14) + 1, 8, 0)}, {"IDAT", idat}}),
         false,
         {}},
        {"4 G x 4 G", file({{"IHDR", IhdrData(0xFFFFFFFF, 0xFFFFFFFF, 1, 0)}, {"IDAT", idat}}), false, {}},
        {"short IHDR", file({{"IHDR", {0, 0, 0, 8}}, {"IDAT", idat}}), false, {}},
        {"corrupt image data decodes as zeros", file({{"IHDR", ihdr}, {"IDAT", sixteen}, {"IEND", none}}), true,
         std::vector<uint8_t>(16, 0)},
        {"unknown interlace method leaves zeros",
         file({{"IHDR", IhdrData(8, 2, 8, 3, 2)}, {"IDAT", idat}, {"IEND", none}}), true, std::vector<uint8_t>(16, 0)},
        {"unknown chunks anywhere", file({{"abCd", {1, 2}}, {"IHDR", ihdr}, {"zzZZ", none}, {"IDAT", idat}}), true, {}},
        {"wrong signature",
         [&] {
             auto b = file({{"IHDR", ihdr}, {"IDAT", idat}});
             b[1] = 'Q';
             return b;
         }(),
         false,
         {}},
        {"only a signature", sig, false, {}},
        {"empty", {}, false, {}},
    };
    std::vector<uint8_t> ramp(16);
    for (int i = 0; i < 16; ++i) ramp[i] = static_cast<uint8_t>(i);
    for (const auto& c : cases) {
        auto b = Decode(c.Bytes);
        EXPECT_EQ(b != nullptr, c.Decodes) << c.What;
        if (b && c.Decodes) {
            EXPECT_EQ(b->FPixels, c.pixels.empty() ? ramp : c.pixels) << c.What;
        }
    }

    // A wrong CRC is not noticed; a chunk that claims more bytes than remain is cut.
    auto badCrc = file({{"IHDR", ihdr}, {"IDAT", idat}, {"IEND", none}});
    badCrc[8 + 8 + 13] ^= 0xFF;
    ASSERT_TRUE(Decode(badCrc));
    auto longChunk = file({{"IHDR", ihdr}, {"IDAT", idat}});
    longChunk[8 + 25] = 0x7F;  // IDAT length now about 2 GB
    EXPECT_TRUE(Decode(longChunk));
}

TEST(PngReader, OnlyTheFirstRunOfImageDataCounts) {
    // Split the data over two consecutive IDAT chunks, then add a second run
    // after an ancillary chunk: only the first run is the image.
    auto idat = Deflate(Raw8x2());
    std::vector<uint8_t> first(idat.begin(), idat.begin() + 5), rest(idat.begin() + 5, idat.end());
    auto out = PngSignatureBytes();
    AppendChunk(out, "IHDR", IhdrData(8, 2, 8, 3));
    AppendChunk(out, "IDAT", first);
    AppendChunk(out, "IDAT", rest);
    AppendChunk(out, "tEXt", {'a', 0, 'b'});
    AppendChunk(out, "IDAT", Deflate(std::vector<uint8_t>(18, 9)));
    AppendChunk(out, "IEND", {});
    auto b = Decode(out);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->FPixels[15], 15);
}

TEST(PngReader, FlippedBitsAndTruncationNeverCrash) {
    // Every single-bit change and every truncation of a real file must give a
    // clean outcome: a bitmap of the header's size, or null. Flips of the
    // width and height (bytes 16 to 23) only make large, slow images; the
    // size limits have their own cases above.
    for (const char* name : {"pal8_37x29_adam7_idats.png", "pal2_13x5_trns.png", "grey8_33x9_filters.png"}) {
        const auto bytes = ReadFileBytes(Fixture(name));
        for (size_t n = 0; n < bytes.size(); ++n) {
            auto b = Decode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
            if (b) {
                ASSERT_EQ(b->FPixels.size(), static_cast<size_t>(b->FWidth) * b->FHeight);
            }
        }
        for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
            if (bit / 8 >= 16 && bit / 8 < 24) continue;
            auto copy = bytes;
            copy[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
            auto b = Decode(copy);
            if (b) {
                ASSERT_EQ(b->FPixels.size(), static_cast<size_t>(b->FWidth) * b->FHeight);
            }
        }
    }
}
