#include "scene/object_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/object_sprites.h"

namespace {

// A bitmap from rows of hexadecimal digits (one pixel each) over a table of
// `colors` opaque entries, entry i being $0i0i0i (entry 14 yellow, 0 black).
TBitmapPtr FromRows(const std::vector<std::string>& rows, size_t colors = 16) {
    auto table = std::make_shared<TColorTable>();
    for (size_t i = 0; i < colors; ++i) table->push_back(0xFF000000u | static_cast<uint32_t>(i) * 0x010101u);
    if (colors > 14) (*table)[14] = 0xFFFFFF55u;
    TBitmapPtr b = CreateBitmap(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), table, 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            b->FPixels[y * rows[0].size() + x] =
                static_cast<uint8_t>(std::stoi(std::string(1, rows[y][x]), nullptr, 16));
    return b;
}

std::vector<std::string> RowsOf(const TBitmap& b, uint8_t clear, char clearAs = '.') {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < b.FHeight; ++y) {
        std::string row;
        for (int32_t x = 0; x < b.FWidth; ++x) {
            const uint8_t p = b.FPixels[static_cast<size_t>(y) * b.FWidth + x];
            row += p == clear ? clearAs : "0123456789ABCDEF"[p & 15];
        }
        rows.push_back(row);
    }
    return rows;
}

// A picture 16 wide and 8 high: background 5 but for columns 4 to 11.
const std::vector<std::string> kPicture = {
    "5555123455555555", "5555555555555555", "5555555555555555", "5555555555555555",
    "5555A55555B55555", "5555555555555555", "5555555555555555", "55555555555C5555",
};

TEST(ObjectPictures, ShrinkKeepsEveryFourthPixelOfTheColumnsWithPixels) {
    const auto shrunk = ShrinkPicture(*FromRows(kPicture), 5, -24, -24);
    ASSERT_TRUE(shrunk);
    const TBitmap& b = *shrunk->Bitmap;
    // Columns 4 to 11 kept (8 wide: 2 pixels), rows 0 and 4 sampled.
    ASSERT_EQ(b.FWidth, 2);
    ASSERT_EQ(b.FHeight, 2);
    // The background became an entry past the 16 colours, transparent.
    ASSERT_EQ(b.FColorTable->size(), 17u);
    EXPECT_EQ((*b.FColorTable)[16] >> 24, 0u);
    EXPECT_EQ(RowsOf(b, 16), (std::vector<std::string>{"1.", "A."}));
    // The frame's centre (8, 8 from the cell's corner) is the picture's.
    EXPECT_EQ(shrunk->DX, 7);
    EXPECT_EQ(shrunk->DY, 7);
}

TEST(ObjectPictures, ShrinkCases) {
    struct TCase {
        const char* What;
        std::vector<std::string> Rows;
        size_t Colors;
        int32_t Background;
        bool Drawn;
        int32_t width;
    };
    const TCase cases[] = {
        {"nothing but background", {"5555", "5555"}, 16, 5, false, 0},
        {"no background: every column kept", {"1234", "5678"}, 16, -1, true, 1},
        {"one column of pixels still gives a pixel", {"5515", "5555"}, 16, 5, true, 1},
        {"a 256-colour table keeps the index, made transparent", {"5515", "5555"}, 256, 5, true, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto shrunk = ShrinkPicture(*FromRows(c.Rows, c.Colors), c.Background, 0, 0);
        ASSERT_EQ(shrunk.has_value(), c.Drawn);
        if (!shrunk) continue;
        EXPECT_EQ(shrunk->Bitmap->FWidth, c.width);
        if (c.Colors == 256) {
            EXPECT_EQ(shrunk->Bitmap->FColorTable->size(), 256u);
            EXPECT_EQ((*shrunk->Bitmap->FColorTable)[5] >> 24, 0u);
        }
    }
    TBitmap empty;
    EXPECT_FALSE(ShrinkPicture(empty, 5, 0, 0));
}

// The arrow of each facing on a 16 x 16 picture of colour 3: yellow (14)
// at the cell's edge, outlined in black (0).
TEST(ObjectPictures, MarkPointsEachWay) {
    const std::vector<std::string> plain(16, std::string(16, '3'));
    const std::vector<std::string> north = {
        "3333333003333333", "3333330EE0333333", "333330EEEE033333", "33330EEEEEE03333",
        "3330EEEEEEEE0333", "3333000000003333", "3333333333333333",
    };
    const TBitmapPtr marked = MarkFacing(*FromRows(plain), kFacingNorth, 0, 0);
    ASSERT_TRUE(marked);
    std::vector<std::string> rows = RowsOf(*marked, 255);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 7), north);
    EXPECT_EQ(rows[15], std::string(16, '3'));
    // The other facings are the north arrow turned: the apex pixels.
    struct TApex {
        int32_t Facing;
        int X1, Y1, X2, Y2;
    };
    for (const TApex& a : {TApex{1, 14, 7, 14, 8}, TApex{2, 7, 14, 8, 14}, TApex{3, 1, 7, 1, 8}}) {
        SCOPED_TRACE(a.Facing);
        const TBitmapPtr m = MarkFacing(*FromRows(plain), a.Facing, 0, 0);
        ASSERT_TRUE(m);
        const std::vector<std::string> r = RowsOf(*m, 255);
        EXPECT_EQ(r[a.Y1][a.X1], 'E');
        EXPECT_EQ(r[a.Y2][a.X2], 'E');
        EXPECT_EQ(r[7][7], '3') << "the middle stays the picture's";
    }
    EXPECT_FALSE(MarkFacing(*FromRows(plain), 4, 0, 0));
    EXPECT_FALSE(MarkFacing(*FromRows(plain), -1, 0, 0));
}

// The cell lies where the object's offset puts it; the arrow is drawn only
// where the picture covers the cell, and the original is left alone.
TEST(ObjectPictures, MarkFollowsTheCellAndIsClipped) {
    const TBitmapPtr picture = FromRows(std::vector<std::string>(8, std::string(24, '3')));
    const TBitmapPtr marked = MarkFacing(*picture, 0, 4, -2);
    ASSERT_TRUE(marked);
    const std::vector<std::string> rows = RowsOf(*marked, 255);
    // Cell rows 2 to 4 fall on picture rows 0 to 2, cell column c on 4 + c.
    EXPECT_EQ(rows[0].substr(4, 16), "333330EEEE033333");
    EXPECT_EQ(rows[2].substr(4, 16), "3330EEEEEEEE0333");
    EXPECT_EQ(rows[3].substr(4, 16), "3333000000003333");
    EXPECT_EQ(RowsOf(*picture, 255)[0], std::string(24, '3'));
}

}  // namespace
