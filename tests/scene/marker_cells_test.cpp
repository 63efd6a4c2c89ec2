// The picture of a marker's label: the font's capitals in ink, each ringed
// by the halo, the rest transparent; one line centred, two lines top and
// bottom; each line cut to two characters, a third line left out.
#include <gtest/gtest.h>

#include "scene/marker_cells.h"

namespace {
// The rows and columns that hold ink.
struct InkBox {
    int top = 16, bottom = -1, left = 16, right = -1;
};
InkBox Ink(const TBitmap& b) {
    InkBox box;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (b.fPixels[static_cast<size_t>(y) * 16 + x] == 1)
                box = {std::min(box.top, y), std::max(box.bottom, y), std::min(box.left, x), std::max(box.right, x)};
    return box;
}
}  // namespace

TEST(MarkerCells, LabelLayout) {
    struct Case {
        const char* label;
        int top, bottom, left, right;  // the ink's box
    };
    const Case cases[] = {
        {"E", 4, 10, 5, 9},          // one character, centred
        {"ne", 4, 10, 2, 13},         // capitals, two characters
        {"TP|NE", 1, 15, 2, 13},      // two lines
        {"TOO|LONG|X", 1, 15, 2, 13}, // cut to two lines of two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TBitmapPtr cell = MarkerPicture(c.label);
        ASSERT_TRUE(cell);
        ASSERT_EQ(cell->fWidth, 16);
        ASSERT_EQ(cell->fHeight, 16);
        const InkBox box = Ink(*cell);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.bottom, c.bottom);
        EXPECT_EQ(box.left, c.left);
        EXPECT_GE(box.right, c.left);
        EXPECT_LE(box.right, c.right);
        // Every halo pixel touches ink; every blank pixel next to ink is halo.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near |= nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && cell->fPixels[ny * 16 + nx] == 1;
                    }
                const uint8_t p = cell->fPixels[static_cast<size_t>(y) * 16 + x];
                if (p != 1) {
                    EXPECT_EQ(p, near ? 2 : 0) << x << ", " << y;
                }
            }
    }
    EXPECT_EQ(Ink(*MarkerPicture("TOO|LONG|X")).right, Ink(*MarkerPicture("TO|LO")).right);
    EXPECT_EQ(MarkerPicture("TOO|LONG|X")->fPixels, MarkerPicture("TO|LO")->fPixels);
}

// With a palette the ink and the halo are its nearest opaque entries.
TEST(MarkerCells, ColoursFromThePalette) {
    const TColorTable palette{0x00000000u, 0xFF101010u, 0xFFF0F060u, 0xFFFFFFFFu};
    TBitmapPtr cell = MarkerPicture("A", &palette);
    EXPECT_EQ(*cell->fColorTable, (TColorTable{0x00000000u, 0xFF101010u, 0xFFF0F060u}));
    EXPECT_EQ(*MarkerPicture("A")->fColorTable, (TColorTable{0x00000000u, kMarkerInk, kMarkerHalo}));
}
