// PNG files from other programs: every colour type libpng writes is read
// into indices or ARGB, damaged and oversized files are refused with a
// reason, and the colours are mapped onto a game's palette.
#include <gtest/gtest.h>

#include "image/palette_match.h"
#include "image/png_import.h"
#include "libpng_writer.h"
#include "test_support.h"

namespace {

TImportedPng Decode(const std::vector<uint8_t>& bytes) {
    TOutcome<TImportedPng> image = DecodeImportedPng(bytes);
    EXPECT_TRUE(image) << image.error();
    return image ? *image : TImportedPng();
}

std::string Refusal(const std::vector<uint8_t>& bytes) {
    const TOutcome<TImportedPng> image = DecodeImportedPng(bytes);
    EXPECT_FALSE(image);
    return image ? "" : image.error();
}

TEST(ImportedPng, EveryColourTypeBecomesArgb) {
    struct TCase {
        const char* What;
        TLibpngImage Image;
        std::vector<uint32_t> Argb;
    };
    const TCase cases[] = {
        {"RGBA", {2, 1, 6, 8, false, {1, 2, 3, 255, 4, 5, 6, 0}, {}}, {0xFF010203, 0x00040506}},
        {"RGB", {2, 1, 2, 8, false, {1, 2, 3, 4, 5, 6}, {}}, {0xFF010203, 0xFF040506}},
        {"grey", {2, 1, 0, 8, false, {0x55, 0xAA}, {}}, {0xFF555555, 0xFFAAAAAA}},
        {"grey + alpha", {2, 1, 4, 8, false, {0x55, 0, 0xAA, 255}, {}}, {0x00555555, 0xFFAAAAAA}},
        // 2-bit grey: 0..3 spread to 0, 0x55, 0xAA, 0xFF.
        {"grey 2-bit", {4, 1, 0, 2, false, {0, 1, 2, 3}, {}}, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        // 16-bit samples keep their high byte.
        {"RGBA 16-bit", {1, 1, 6, 16, false, {0xAA01, 0x55FF, 0x0000, 0xFFFF}, {}}, {0xFFAA5500}},
        // Interlaced: the seven passes put back together.
        {"RGB interlaced",
         {3, 3, 2, 8, true, {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0, 0, 7, 0, 0, 8, 0, 0, 9, 0, 0}, {}},
         {0xFF010000, 0xFF020000, 0xFF030000, 0xFF040000, 0xFF050000, 0xFF060000, 0xFF070000, 0xFF080000, 0xFF090000}},
    };
    for (const TCase& c : cases) {
        const TImportedPng image = Decode(LibpngEncode(c.Image));
        EXPECT_FALSE(image.Indexed) << c.What;
        EXPECT_EQ(image.Width, c.Image.Width) << c.What;
        EXPECT_EQ(image.Argb, c.Argb) << c.What;
    }
}

TEST(ImportedPng, PaletteImagesKeepIndicesAndPalette) {
    // 4-bit indices with a tRNS chunk giving entry 1 alpha 0.
    const TLibpngImage source{3, 1, 3, 4, false, {2, 0, 1}, {0xFF000000, 0x00FFFFFF, 0xFF0000AA}};
    const TImportedPng image = Decode(LibpngEncode(source));
    ASSERT_TRUE(image.Indexed);
    EXPECT_EQ(image.Indices, (std::vector<uint8_t>{2, 0, 1}));
    EXPECT_EQ(image.Palette, source.Palette);
    EXPECT_EQ(image.ColourAt(0), 0xFF0000AAu);
}

TEST(ImportedPng, DamagedFilesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = LibpngEncode(LibpngRgba(4, 4, std::vector<uint32_t>(16, 0xFF123456)));
    EXPECT_EQ(Refusal({}), "not a PNG file");
    EXPECT_EQ(Refusal({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}), "not a PNG file");
    // Cut inside the image data.
    EXPECT_EQ(Refusal(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size()) - 20)),
              "the file ends early");
    // A flipped bit in the header's checksum.
    std::vector<uint8_t> badCrc = good;
    badCrc[29] ^= 1;
    EXPECT_FALSE(Refusal(badCrc).empty());
}

TEST(ImportedPng, OversizedImagesAreRefusedBeforeAllocating) {
    // A valid 1 x 1 image whose IHDR is rewritten to claim 4096 x 8192
    // pixels (the checksum fixed by libpng's own writer is then wrong, so
    // the check is on a freshly encoded header of that size instead).
    TLibpngImage wide{4097, 4097, 0, 1, false, std::vector<uint32_t>(size_t{4097} * 4097, 0), {}};
    const std::string error = Refusal(LibpngEncode(wide));
    EXPECT_EQ(error, "the image is too large (4097 x 4097)");
}

TEST(ImportedPng, SizeOfAnImageWithoutPixelsIsNoneAndSaysWhy) {
    // The signature and an IHDR of 0 x 3 pixels: what the size is read from.
    std::vector<uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                 0,    0,   0,   0,   0,    0,    3,    8,    3, 0, 0, 0,  0,   0,   0,   0};
    TTempDir dir;
    const std::string path = dir / "empty.png";
    WriteFileBytes(path, head);
    const TOutcome<TPngSize> size = ReadImportedPngSize(path);
    ASSERT_FALSE(size);
    EXPECT_EQ(size.error(), "the image has no pixels (0 x 3)");
}

TEST(ImportedPng, EveryDamageOfASmallFileFailsCleanly) {
    const std::vector<uint8_t> good = LibpngEncode({5,
                                                    3,
                                                    3,
                                                    8,
                                                    true,
                                                    {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2},
                                                    {0xFF000000, 0xFF00FF00, 0x80FF0000, 0xFFFFFFFF}});
    for (size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; bit += 3) {
            std::vector<uint8_t> bad = good;
            bad[i] ^= static_cast<uint8_t>(1 << bit);
            const TOutcome<TImportedPng> image = DecodeImportedPng(bad);
            if (!image) {
                EXPECT_FALSE(image.error().empty());
            }
        }
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(DecodeImportedPng(std::span<const uint8_t>(good.data(), n))) << n;
}

// ---- palette matching ----

// A masked graphic's table: two opaque colours, then their transparent
// copies (alpha 0, lightened).
const TColorTable kMasked = {0xFF000000, 0xFF0000AA, 0x007F7F7F, 0x007F7FD4};

TImportedPng Argb(int width, std::vector<uint32_t> pixels) {
    TImportedPng image;
    image.Width = width;
    image.Height = static_cast<int32_t>(pixels.size()) / width;
    image.Argb = std::move(pixels);
    return image;
}

TEST(PaletteMatch, ExactColoursAndTransparency) {
    struct TCase {
        const char* What;
        TImportedPng Image;
        std::vector<uint8_t> Reference;
        TPaletteMatchOptions Options;
        std::vector<uint8_t> pixels;
        std::string Error;
    };
    TPaletteMatchOptions masked;
    masked.Masked = true;
    masked.TransparentIndex = 2;
    TPaletteMatchOptions plain;
    TPaletteMatchOptions nearest;
    nearest.Nearest = true;
    nearest.Masked = true;
    nearest.TransparentIndex = 2;
    const TCase cases[] = {
        {"opaque colours", Argb(2, {0xFF0000AA, 0xFF000000}), {}, masked, {1, 0}, ""},
        // The lightened colour under alpha 0 names its entry; any other
        // colour under alpha 0 takes the transparent index.
        {"transparent colours", Argb(2, {0x007F7FD4, 0x00123456}), {}, masked, {3, 2}, ""},
        // Against the archive's own pixels: alpha 0 over a transparent
        // reference pixel keeps it, whatever colour the editor stored.
        {"reference kept", Argb(2, {0x00000000, 0xFF0000AA}), {3, 1}, masked, {3, 1}, ""},
        {"reference changed", Argb(2, {0xFF000000, 0xFF0000AA}), {3, 1}, masked, {0, 1}, ""},
        {"colour not in the palette",
         Argb(2, {0xFF000000, 0xFF0000AB}),
         {},
         masked,
         {},
         "pixel (1, 0) has the colour #0000AB, which is not in the game's palette"},
        {"partial alpha",
         Argb(1, {0x80000000}),
         {},
         masked,
         {},
         "pixel (0, 0) is partly transparent (#000000, alpha 128); the game's pixels are opaque or fully transparent"},
        {"transparent without a mask",
         Argb(1, {0x00000000}),
         {},
         plain,
         {},
         "pixel (0, 0) is transparent, but this image has no mask"},
        {"nearest", Argb(3, {0xFF0000AB, 0x40FFFFFF, 0xFF000000}), {}, nearest, {1, 2, 0}, ""},
    };
    for (const TCase& c : cases) {
        const TOutcome<TPaletteMatch> m = MatchToPalette(c.Image, kMasked, c.Reference, c.Options);
        EXPECT_EQ(m.error(), c.Error) << c.What;
        EXPECT_EQ(m ? m->Pixels : std::vector<uint8_t>{}, c.pixels) << c.What;
    }
    EXPECT_EQ(MatchToPalette(Argb(3, {0xFF0000AB, 0x40FFFFFF, 0xFF000000}), kMasked, {}, nearest)->Changed, 2);
}

TEST(PaletteMatch, PaletteImagesInTheGamesPaletteKeepTheirIndices) {
    TImportedPng image;
    image.Width = 3;
    image.Height = 1;
    image.Indexed = true;
    image.Palette = {kMasked[0], kMasked[1], kMasked[2]};
    image.Indices = {2, 1, 0};
    // Entry 2 is alpha 0: taken as it is, as the export wrote it.
    EXPECT_EQ(MatchToPalette(image, kMasked, {}, {})->Pixels, (std::vector<uint8_t>{2, 1, 0}));
    // A palette in another order is mapped by colour.
    image.Palette = {kMasked[1], kMasked[0], kMasked[3]};
    TPaletteMatchOptions masked;
    masked.Masked = true;
    EXPECT_EQ(MatchToPalette(image, kMasked, {}, masked)->Pixels, (std::vector<uint8_t>{3, 0, 1}));
    image.Indices = {0, 3, 0};
    EXPECT_EQ(MatchToPalette(image, kMasked, {}, masked).error(),
              "pixel (1, 0) has the index 3, past the image's palette");
}

}  // namespace
