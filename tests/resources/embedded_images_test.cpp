/*
 * Checks the two built-in PNG sheets pixel by pixel against shapes worked out here. The sheets are
 * registered, loaded by their incbin:: names as palette indices and compared cell by cell: sets of
 * (column, row) pairs describe the collision lines, hexadecimal row bytes the digits. The last
 * test loads the same sheets as images cut into cells and samples a few colours, which covers the
 * grid order and the palette lookup.
 */
#include "resources/embedded_images.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/video.h"
#include "test_support.h"

namespace {

using TPixels = std::set<std::pair<int, int>>;  // (column, row) inside a cell

// The lines of the collision cells, enumerated row by row.
TPixels Row(int r) {
    TPixels p;
    for (int c = 0; c < 16; ++c) p.insert({c, r});
    return p;
}
TPixels Column(int c) {
    TPixels p;
    for (int r = 0; r < 16; ++r) p.insert({c, r});
    return p;
}
TPixels Falling(int firstRow) {  // two pixels a row, moving right
    TPixels p;
    // firstRow 0 fills the upper half of the cell and 8 the lower one, and the eight rows cross
    // all 16 columns: Falling(8) has columns 0 and 1 in row 8, 14 and 15 in row 15.
    for (int r = firstRow; r < firstRow + 8; ++r) p.insert({{2 * (r - firstRow), r}, {2 * (r - firstRow) + 1, r}});
    return p;
}
TPixels Rising(int firstRow) {  // two pixels a row, moving left
    TPixels p;
    // Falling mirrored: Rising(0) starts with columns 14 and 15 in row 0 and ends with 0 and 1 in
    // row 7.
    for (int r = firstRow; r < firstRow + 8; ++r)
        p.insert({{14 - 2 * (r - firstRow), r}, {15 - 2 * (r - firstRow), r}});
    return p;
}
TPixels Diagonal(bool anti) {
    TPixels p;
    for (int r = 0; r < 16; ++r) p.insert({anti ? 15 - r : r, r});
    return p;
}

}  // namespace

TEST(EmbeddedImages, CollisionSheetCellByCell) {
    RegisterEmbeddedImages();
    auto sheet = LoadBitmapURL("incbin::collision.png");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->FWidth, 256);
    ASSERT_EQ(sheet->FHeight, 16);
    // The order matters, since the cells below are compared as indices into this table. Entry 0
    // has alpha 0 and is the transparent background.
    EXPECT_EQ(*sheet->FColorTable, TColorTable({0x00FFFFFF, 0xFFFF5555, 0xFFFFFF55}));

    const int yellow = 2, red = 1;
    const std::pair<int, TPixels> cells[16] = {
        {yellow, Row(0)},    {yellow, Falling(0)}, {yellow, Falling(8)},     {yellow, Diagonal(false)},
        {yellow, Rising(0)}, {yellow, Rising(8)},  {yellow, Diagonal(true)}, {yellow, Column(15)},
        {red, Row(15)},      {red, Rising(8)},     {red, Rising(0)},         {red, Diagonal(true)},
        {red, Falling(8)},   {red, Falling(0)},    {red, Diagonal(false)},   {red, Column(0)},
    };
    for (int k = 0; k < 16; ++k)
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                // Pixels off the line must be index 0, so a stray pixel fails just as a missing
                // one does.
                int want = cells[k].second.count({c, r}) ? cells[k].first : 0;
                // The cells lie side by side in rows 256 pixels long: cell 2, row 1, column 3 is
                // at 256 + 32 + 3 = 291.
                ASSERT_EQ(sheet->FPixels[r * 256 + 16 * k + c], want) << "cell " << k << " (" << c << "," << r << ")";
            }
}

TEST(EmbeddedImages, HexDigitSheetCellByCell) {
    RegisterEmbeddedImages();
    auto sheet = LoadBitmapURL("incbin::hexdigits.png");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->FWidth, 8);
    ASSERT_EQ(sheet->FHeight, 128);
    EXPECT_EQ(*sheet->FColorTable, TColorTable({0xFFFFFFFF, 0xFF000000}));
    const char* rows[16] = {
        "7C C6 C6 C6 C6 C6 7C 00", "38 78 18 18 18 18 7E 00", "3C 66 06 1C 30 66 7E 00", "7C C6 06 3C 06 C6 7C 00",
        "1C 3C 6C CC FE 0C 0C 00", "7E 60 7C 06 06 66 3C 00", "38 60 C0 F8 CC CC 78 00", "FE C6 0C 18 30 30 30 00",
        "7C C6 C6 7C C6 C6 7C 00", "78 CC CC 7C 0C 18 70 00", "38 6C C6 C6 FE C6 C6 00", "FC C6 C6 FC C6 C6 FC 00",
        "7C C6 C6 C0 C0 C6 7C 00", "F8 CC C6 C6 C6 CC F8 00", "FE C0 C0 FC C0 C0 FE 00", "FE C0 C0 FC C0 C0 C0 00",
    };
    for (int d = 0; d < 16; ++d) {
        std::istringstream in(rows[d]);
        for (int r = 0; r < 8; ++r) {
            unsigned bits;
            in >> std::hex >> bits;
            // The leftmost pixel is the highest bit: 38 is 00111000, so columns 2 to 4 are index
            // 1, black.
            for (int c = 0; c < 8; ++c)
                ASSERT_EQ(sheet->FPixels[(8 * d + r) * 8 + c], (bits >> (7 - c)) & 1) << "digit " << d << " row " << r;
        }
    }
}

TEST(EmbeddedImages, DrawingLayerCutsThemIntoCells) {
    RegisterEmbeddedImages();
    auto icons = LoadImageURL("incbin::collision.png", 16, 16, 0, 16);
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->Frames(), 16);
    EXPECT_EQ(icons->Pixel(0, 3, 0), 0xFFFFFF55u);  // yellow top row
    EXPECT_EQ(icons->Pixel(0, 3, 1) >> 24, 0u);     // transparent elsewhere
    EXPECT_EQ(icons->Pixel(15, 0, 9), 0xFFFF5555u);
    auto digits = LoadImageURL("incbin::hexdigits.png", 8, 8, 0, 16);
    ASSERT_TRUE(digits);
    EXPECT_EQ(digits->Frames(), 16);
    EXPECT_EQ(digits->Pixel(1, 2, 0), 0xFF000000u);  // 38: bit 5 set
    EXPECT_EQ(digits->Pixel(1, 0, 0), 0xFFFFFFFFu);
}
