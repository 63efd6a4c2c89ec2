// The picture of a marker's label: the font's capitals in ink, each ringed
// by the halo, the rest transparent; one line centred, two lines top and
// bottom; each line cut to two characters, a third line left out.
#include <gtest/gtest.h>

#include "scene/marker_cells.h"

namespace {
// The rows and columns that hold ink.
struct TInkBox {
    int Top = 16, Bottom = -1, Left = 16, Right = -1;
};
TInkBox Ink(const TBitmap& b) {
    TInkBox box;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (b.FPixels[static_cast<size_t>(y) * 16 + x] == 1)
                box = {std::min(box.Top, y), std::max(box.Bottom, y), std::min(box.Left, x), std::max(box.Right, x)};
    return box;
}
}  // namespace

TEST(MarkerCells, LabelLayout) {
    struct TCase {
        const char* Label;
        int Top, Bottom, Left, Right;  // the ink's box
    };
    const TCase cases[] = {
        {"E", 4, 10, 5, 9},            // one character, centred
        {"ne", 4, 10, 2, 13},          // capitals, two characters
        {"TP|NE", 1, 15, 2, 13},       // two lines
        {"TOO|LONG|X", 1, 15, 2, 13},  // cut to two lines of two
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TBitmapPtr cell = MarkerPicture(c.Label);
        ASSERT_TRUE(cell);
        ASSERT_EQ(cell->FWidth, 16);
        ASSERT_EQ(cell->FHeight, 16);
        const TInkBox box = Ink(*cell);
        EXPECT_EQ(box.Top, c.Top);
        EXPECT_EQ(box.Bottom, c.Bottom);
        EXPECT_EQ(box.Left, c.Left);
        EXPECT_GE(box.Right, c.Left);
        EXPECT_LE(box.Right, c.Right);
        // Every halo pixel touches ink; every blank pixel next to ink is halo.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near |= nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && cell->FPixels[ny * 16 + nx] == 1;
                    }
                const uint8_t p = cell->FPixels[static_cast<size_t>(y) * 16 + x];
                if (p != 1) {
                    EXPECT_EQ(p, near ? 2 : 0) << x << ", " << y;
                }
            }
    }
    EXPECT_EQ(Ink(*MarkerPicture("TOO|LONG|X")).Right, Ink(*MarkerPicture("TO|LO")).Right);
    EXPECT_EQ(MarkerPicture("TOO|LONG|X")->FPixels, MarkerPicture("TO|LO")->FPixels);
}

// With a palette the ink and the halo are its nearest opaque entries.
TEST(MarkerCells, ColoursFromThePalette) {
    const TColorTable palette{0x00000000u, 0xFF101010u, 0xFFF0F060u, 0xFFFFFFFFu};
    TBitmapPtr cell = MarkerPicture("A", &palette);
    EXPECT_EQ(*cell->FColorTable, (TColorTable{0x00000000u, 0xFF101010u, 0xFFF0F060u}));
    EXPECT_EQ(*MarkerPicture("A")->FColorTable, (TColorTable{0x00000000u, kMarkerInk, kMarkerHalo}));
}
