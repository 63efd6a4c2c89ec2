// The one rule of what a cell shows, on a made-up game: 4 unmasked and 3
// masked tiles, a sprite for object 2, TileInfo with a top side on
// foreground 1, an object table naming marker 9 and the range 256 to 511.
#include <gtest/gtest.h>

#include "scene/cell_shows.h"

namespace {
// One column of 16 x 16 cells, one below the other, so Tiles(4) is 16 wide and 64 high. The tests
// check which kind of picture is chosen, not its pixels, so one fill index will do.
TBitmapPtr Tiles(int cells) { return CreateBitmap(16, 16 * cells, std::make_shared<TColorTable>(17, 0xFF000000u), 1); }

// Each block that alters the game builds its own, so no change carries over to the next check. The
// counts are set apart from the bitmaps, which lets a test make the two disagree.
struct TGame {
    TLoadedGame Game;
    TSceneGraphics Graphics;
    TGame() {
        Graphics.UnmaskedTiles = Tiles(4);
        Graphics.MaskedTiles = Tiles(3);
        Graphics.UnmaskedCount = 4;
        Graphics.MaskedCount = 3;
        // Indexed by object value: entry 2 gets a bitmap, while entries 0 and 1 stay without one,
        // so object 1 has to fall back to its icon.
        Graphics.Objects.resize(3);
        Graphics.Objects[2] = {7, Tiles(1), 0, 0};
        auto info = std::make_shared<TTileInfo>();
        // One entry for each of the foregrounds 0 to 2; only foreground 1 has a side that is not
        // 0.
        info->TopPlane = {0, 1, 0};
        info->RightPlane = info->BottomPlane = info->LeftPlane = {0, 0, 0};
        Game.TileInfo = info;
        auto table = std::make_shared<TObjectSpriteInfo>();
        table->MaxObject = 9;
        // One more than MaxObject, as value 9 is itself an index. The other names stay empty,
        // which is why object 5 ends as a number and not as a label.
        table->Names.resize(10);
        table->Names[9] = "Turning point";
        table->Ranges.push_back({256, 511, "Door target", "DO|OR", {}});
        Game.Sprites = table;
    }
};

TEST(CellShows, EachLayerByValue) {
    struct TCase {
        const char* What;
        TCellLayer Layer;
        uint16_t value;
        TObjectDisplay Display;
        TCellPicture Shows;
    };
    using TL = TCellLayer;
    using TD = TObjectDisplay;
    using TP = TCellPicture;
    // Values sit on both sides of each limit: background 3 is the last of 4 tiles and 4 the first
    // past them, foreground 2 and 3 likewise for 3 tiles. Zero is a tile in the background but
    // means empty for foregrounds and objects, even when numbers are asked for.
    const TCase cases[] = {
        {"background tile", TL::Background, 3, TD::Sprites, TP::UnmaskedTile},
        {"background 0 is tile 0", TL::Background, 0, TD::Sprites, TP::UnmaskedTile},
        {"background past the tileset", TL::Background, 4, TD::Sprites, TP::Number},
        {"no foreground", TL::Foreground, 0, TD::Sprites, TP::Nothing},
        {"foreground tile", TL::Foreground, 2, TD::Sprites, TP::MaskedTile},
        {"foreground past the tileset", TL::Foreground, 3, TD::Sprites, TP::Number},
        {"foreground far past it", TL::Foreground, 3000, TD::Sprites, TP::Number},
        {"no object", TL::Objects, 0, TD::Numbers, TP::Nothing},
        {"object with a sprite", TL::Objects, 2, TD::Sprites, TP::Sprite},
        {"its icon", TL::Objects, 2, TD::Icons, TP::MaskedTile},
        {"its number", TL::Objects, 2, TD::Numbers, TP::Number},
        {"object without a sprite is its icon", TL::Objects, 1, TD::Sprites, TP::MaskedTile},
        {"object past the masked tiles", TL::Objects, 5, TD::Icons, TP::Number},
        {"object from 108 up", TL::Objects, 108, TD::Icons, TP::Number},
        {"named marker past the masked tiles: its label", TL::Objects, 9, TD::Sprites, TP::Label},
        {"its label among the icons", TL::Objects, 9, TD::Icons, TP::Label},
        {"its number", TL::Objects, 9, TD::Numbers, TP::Number},
        {"a value of a range: its label", TL::Objects, 300, TD::Sprites, TP::Label},
        {"past the range: nobody knows it", TL::Objects, 512, TD::Sprites, TP::Number},
        {"overlay of a foreground with a side", TL::Overlay, 1, TD::Sprites, TP::Icons},
        {"overlay of foreground 0 (no sides)", TL::Overlay, 0, TD::Sprites, TP::Icons},
    };
    TGame g;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TCellShows shows = CellShows(g.Game, g.Graphics, c.Layer, c.value, c.Display);
        EXPECT_EQ(shows.What, c.Shows);
        // The index is left open for an empty cell; any other answer, the overlay's included, must
        // carry the cell's own value.
        if (c.Shows != TP::Nothing) {
            EXPECT_EQ(shows.Index, c.value);
        }
    }
    // A side value of 1 gives icon 0 and a side of 0 gives -1. Both cells answer Icons, so only
    // the sides tell whether there is something to draw.
    EXPECT_EQ(CellShows(g.Game, g.Graphics, TL::Overlay, 1).Icons.Top, 0);
    EXPECT_EQ(CellShows(g.Game, g.Graphics, TL::Overlay, 0).Icons.Top, -1);
}

// What the game lacks changes what a cell shows: a count beyond the
// bitmap's cells, tiles without pictures, no unmasked tiles, no TileInfo,
// no foreground plane.
TEST(CellShows, WhatTheGameLacks) {
    {
        TGame g;
        // Value 5 is below the count of 10 but past the 4 and 3 cells there are, so trusting the
        // count alone would pick a tile outside the bitmap.
        g.Graphics.UnmaskedCount = g.Graphics.MaskedCount = 10;  // more than the bitmaps hold
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Background, 5).What, TCellPicture::Number);
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Foreground, 5).What, TCellPicture::Number);
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Objects, 5, TObjectDisplay::Icons).What,
                  TCellPicture::Number);
    }
    {
        TGame g;
        // The count stays 4, so tile 3 is within the tileset but has no entry here and counts as
        // having no picture. Of the values without a picture, 0 is left blank and the others show
        // their number.
        g.Graphics.UnmaskedPictured = {false, true, false};  // a page file's walls
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Background, 0).What, TCellPicture::Nothing);
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Background, 1).What, TCellPicture::UnmaskedTile);
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Background, 2).What, TCellPicture::Number);
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Background, 3).What,
                  TCellPicture::Number);  // beyond the table
    }
    {
        TGame g;
        // With no tiles at all background 0 shows its number, unlike the 0 without a picture
        // above, which stays blank.
        g.Graphics.UnmaskedTiles = nullptr;
        g.Graphics.UnmaskedCount = 0;
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Background, 0).What, TCellPicture::Number);
    }
    {
        TGame g;
        g.Game.TileInfo = nullptr;
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Overlay, 1).What, TCellPicture::Nothing);
    }
    {
        TGame g;
        // TileInfo is still present, so it is the foreground's -1 alone that takes the overlay
        // away.
        g.Graphics.Roles.Plane = {0, -1, 1};  // walls and things only
        EXPECT_EQ(CellShows(g.Game, g.Graphics, TCellLayer::Overlay, 1).What, TCellPicture::Nothing);
    }
}
}  // namespace
