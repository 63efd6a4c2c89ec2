// The one rule of what a cell shows, on a made-up game: 4 unmasked and 3
// masked tiles, a sprite for object 2, TileInfo with a top side on
// foreground 1, an object table naming marker 9 and the range 256 to 511.
#include <gtest/gtest.h>

#include "scene/cell_shows.h"

namespace {
// Cells are stacked downward, 16 pixels each, so the height alone fixes how many tiles a bitmap
// really holds: Tiles(4) is 16 x 64.
TBitmapPtr Tiles(int cells) { return CreateBitmap(16, 16 * cells, std::make_shared<TColorTable>(17, 0xFF000000u), 1); }

// Each block of the tests builds its own Game, so one can take a part away without touching the
// next. As built, the counts agree with the bitmaps.
struct Game {
    TLoadedGame game;
    TSceneGraphics graphics;
    Game() {
        graphics.UnmaskedTiles = Tiles(4);
        graphics.MaskedTiles = Tiles(3);
        graphics.UnmaskedCount = 4;
        graphics.MaskedCount = 3;
        graphics.Objects.resize(3);
        // Object 1 keeps an empty slot and object 5 lies past the end of the vector, which gives
        // the cases both ways of having no sprite.
        graphics.Objects[2] = {7, Tiles(1), 0, 0};
        auto info = std::make_shared<TTileInfo>();
        // One entry per masked tile. Only tile 1 has a nonzero side.
        info->TopPlane = {0, 1, 0};
        info->RightPlane = info->BottomPlane = info->LeftPlane = {0, 0, 0};
        game.TileInfo = info;
        auto table = std::make_shared<TObjectSpriteInfo>();
        table->MaxObject = 9;
        // Names is indexed by the object's value, so it needs MaxObject + 1 entries.
        table->Names.resize(10);
        table->Names[9] = "Turning point";
        table->Ranges.push_back({256, 511, "Door target", "DO|OR", {}});
        game.Sprites = table;
    }
};

TEST(CellShows, EachLayerByValue) {
    struct Case {
        const char* what;
        CellLayer layer;
        uint16_t value;
        ObjectDisplay display;
        CellPicture shows;
    };
    using L = CellLayer;
    using D = ObjectDisplay;
    using P = CellPicture;
    // Values are picked on both sides of each limit: background 3 and 4 around the count of 4,
    // foreground 2 and 3 around the count of 3. Value 0 is a real tile in the background but an
    // empty cell in the foreground and object layers.
    const Case cases[] = {
        {"background tile", L::Background, 3, D::Sprites, P::UnmaskedTile},
        {"background 0 is tile 0", L::Background, 0, D::Sprites, P::UnmaskedTile},
        {"background past the tileset", L::Background, 4, D::Sprites, P::Number},
        {"no foreground", L::Foreground, 0, D::Sprites, P::Nothing},
        {"foreground tile", L::Foreground, 2, D::Sprites, P::MaskedTile},
        {"foreground past the tileset", L::Foreground, 3, D::Sprites, P::Number},
        {"foreground far past it", L::Foreground, 3000, D::Sprites, P::Number},
        {"no object", L::Objects, 0, D::Numbers, P::Nothing},
        {"object with a sprite", L::Objects, 2, D::Sprites, P::Sprite},
        {"its icon", L::Objects, 2, D::Icons, P::MaskedTile},
        {"its number", L::Objects, 2, D::Numbers, P::Number},
        {"object without a sprite is its icon", L::Objects, 1, D::Sprites, P::MaskedTile},
        {"object past the masked tiles", L::Objects, 5, D::Icons, P::Number},
        {"object from 108 up", L::Objects, 108, D::Icons, P::Number},
        {"named marker past the masked tiles: its label", L::Objects, 9, D::Sprites, P::Label},
        {"its label among the icons", L::Objects, 9, D::Icons, P::Label},
        {"its number", L::Objects, 9, D::Numbers, P::Number},
        {"a value of a range: its label", L::Objects, 300, D::Sprites, P::Label},
        {"past the range: nobody knows it", L::Objects, 512, D::Sprites, P::Number},
        {"overlay of a foreground with a side", L::Overlay, 1, D::Sprites, P::Icons},
        {"overlay of foreground 0 (no sides)", L::Overlay, 0, D::Sprites, P::Icons},
    };
    Game g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TCellShows shows = CellShows(g.game, g.graphics, c.layer, c.value, c.display);
        EXPECT_EQ(shows.What, c.shows);
        // Index is the plane's value even where a number or label is shown, so 300 comes back as
        // 300 and not as an offset into its range. An empty cell promises no Index.
        if (c.shows != P::Nothing) {
            EXPECT_EQ(shows.Index, c.value);
        }
    }
    // Icons is the answer with or without sides, so the side itself has to be checked: value 1 in
    // TopPlane gives icon 0, value 0 gives -1 for none.
    EXPECT_EQ(CellShows(g.game, g.graphics, L::Overlay, 1).Icons.top, 0);
    EXPECT_EQ(CellShows(g.game, g.graphics, L::Overlay, 0).Icons.top, -1);
}

// What the game lacks changes what a cell shows: a count beyond the
// bitmap's cells, tiles without pictures, no unmasked tiles, no TileInfo,
// no foreground plane.
TEST(CellShows, WhatTheGameLacks) {
    {
        Game g;
        // The bitmaps still hold 4 and 3 cells, so 5 is below the count yet has no pixels. The
        // bitmap's height must limit the index too.
        g.graphics.UnmaskedCount = g.graphics.MaskedCount = 10;  // more than the bitmaps hold
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Background, 5).What, CellPicture::Number);
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Foreground, 5).What, CellPicture::Number);
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Objects, 5, ObjectDisplay::Icons).What, CellPicture::Number);
    }
    {
        Game g;
        // An unpictured tile 0 shows nothing, while an unpictured tile 2 shows its number. Tile 3
        // has a cell in the bitmap but no entry here, and counts as unpictured. Left empty, as in
        // the first test, the table holds no tile back.
        g.graphics.UnmaskedPictured = {false, true, false};  // a page file's walls
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Background, 0).What, CellPicture::Nothing);
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Background, 1).What, CellPicture::UnmaskedTile);
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Background, 2).What, CellPicture::Number);
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Background, 3).What, CellPicture::Number);  // beyond the table
    }
    {
        Game g;
        // With no tileset, background 0 falls back to its number, unlike the unpictured tile 0
        // above.
        g.graphics.UnmaskedTiles = nullptr;
        g.graphics.UnmaskedCount = 0;
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Background, 0).What, CellPicture::Number);
    }
    {
        Game g;
        g.game.TileInfo = nullptr;
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Overlay, 1).What, CellPicture::Nothing);
    }
    {
        Game g;
        // TileInfo is still present here, so the -1 in the foreground's place is what empties the
        // overlay.
        g.graphics.Roles.Plane = {0, -1, 1};  // walls and things only
        EXPECT_EQ(CellShows(g.game, g.graphics, CellLayer::Overlay, 1).What, CellPicture::Nothing);
    }
}
}  // namespace
