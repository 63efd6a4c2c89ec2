// The sprite encoder against the shipped sprites and over pictures that
// stress its runs: what it encodes draws back as the same picture.
#include <gtest/gtest.h>

#include "pagefile/sprite_shape.h"
#include "pagefile/vswap.h"
#include "test_support.h"

namespace {

std::vector<uint8_t> Drawn(std::span<const uint8_t> shape) {
    std::vector<uint8_t> pixels(kSpritePixels, kSpriteTransparent);
    DrawSpriteShape(shape, pixels);
    return pixels;
}

// Every sprite of Wolfenstein 3-D encodes to the bytes the game ships.
TEST(SpriteShape, ShippedSpritesEncodeToTheirBytes) {
    QUILL_NEEDS_DATA("wolf3d");
    TVSwapPtr v = LoadVSwap(DataPath("wolf3d/VSWAP.WL1")).value();
    ASSERT_TRUE(v);
    int compared = 0;
    for (int page = v->SpriteStart; page < v->SoundStart; ++page) {
        const std::span<const uint8_t> stored = v->PageBytes(page);
        if (stored.empty()) continue;
        TOutcome<std::vector<uint8_t>> shape = EncodeSpriteShape(Drawn(stored));
        ASSERT_TRUE(shape) << page << ": " << shape.error();
        ASSERT_TRUE(std::equal(shape->begin(), shape->end(), stored.begin(), stored.end())) << "page " << page;
        ++compared;
    }
    EXPECT_EQ(compared, 226);
}

TEST(SpriteShape, PicturesComeBackAndTheTooLargeAreRefused) {
    auto picture = [](auto opaque) {
        std::vector<uint8_t> p(kSpritePixels, kSpriteTransparent);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (opaque(x, y)) p[static_cast<size_t>(64 * y + x)] = static_cast<uint8_t>((x * 7 + y) % 255);
        return p;
    };
    struct TCase {
        const char* name;
        std::vector<uint8_t> pixels;
    };
    const TCase cases[] = {
        {"nothing drawn", picture([](int, int) { return false; })},
        {"one pixel in the corner", picture([](int x, int y) { return x == 63 && y == 63; })},
        {"a column of every other row", picture([](int x, int y) { return x == 5 && y % 2 == 0; })},
        {"edges of the picture", picture([](int x, int y) { return x == 0 || y == 0 || x == 63 || y == 63; })},
        {"a checker board of eight columns", picture([](int x, int y) { return x < 8 && (x + y) % 2 == 0; })},
        {"an odd number of pixels", picture([](int x, int y) { return x == 10 && y < 3; })},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOutcome<std::vector<uint8_t>> shape = EncodeSpriteShape(c.pixels);
        ASSERT_TRUE(shape) << shape.error();
        EXPECT_LE(shape->size(), kPageBytes);
        EXPECT_EQ(shape->size() % 2, 0u);
        EXPECT_EQ(Drawn(*shape), c.pixels);
    }
    // The empty sprite keeps one empty column: 4 bytes of bounds, one
    // column offset and its end word.
    EXPECT_EQ(EncodeSpriteShape(cases[0].pixels)->size(), 8u);

    // Every pixel opaque needs 4096 pixel bytes and the posts on top.
    TOutcome<std::vector<uint8_t>> full = EncodeSpriteShape(picture([](int, int) { return true; }));
    ASSERT_FALSE(full);
    EXPECT_NE(full.error().find("4740 bytes"), std::string::npos) << full.error();
    EXPECT_FALSE(EncodeSpriteShape(std::vector<uint8_t>(100, 0)));
}

}  // namespace
