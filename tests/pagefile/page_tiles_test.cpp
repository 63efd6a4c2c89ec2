/*
 * Checks how pages of a page file become 16 x 16 map tiles and sprite cells. A small page file is
 * built in memory with every filled wall page in a single value of its own, so one pixel of a tile
 * tells which page it was drawn from. The tilesets are built once from a table set by hand and
 * once from the default one, and sprites are shrunk one at a time.
 */
#include <gtest/gtest.h>

#include "pagefile/page_tiles.h"
#include "streams/memory_stream.h"
#include "vswap_writer.h"

namespace {

// One page is 64 x 64 bytes; with a single value it looks the same however it is sampled or
// turned.
std::vector<uint8_t> FlatPage(uint8_t value) { return std::vector<uint8_t>(4096, value); }

// Six wall pages (page 2 left empty, as a shareware file leaves the pages
// of walls it lacks), a sprite, an empty sprite page, and the sound table.
TVSwapPtr Fixture() {
    std::vector<TSpriteColumn> cols(64);
    for (auto& c : cols) c.Posts.push_back({0, std::vector<uint8_t>(64, 9)});
    // The two numbers are the first sprite page and the first sound page: 0 to 5 are walls, 6 and
    // 7 sprites, and 8 holds the sound table.
    auto bytes = BuildVSwap(6, 8,
                            {FlatPage(10),
                             FlatPage(11),
                             {},
                             FlatPage(13),
                             FlatPage(14),
                             FlatPage(15),
                             EncodeSpritePage(0, cols),
                             {},
                             EncodeSoundTable({})});
    TMemoryStream in;
    in.FBuffer = bytes;
    in.FSize = static_cast<int32_t>(bytes.size());
    return LoadVSwap(TSource(in)).value();
}

// Tiles are stacked in one 16-wide column, 256 pixels each: pixel (5, 5) of tile 3 is at 768 + 80
// + 5 = 853.
uint8_t TilePixel(const TPageFileTilesets& t, int tile, int x, int y) {
    return t.UnmaskedTiles->FPixels[static_cast<size_t>(256 * tile + 16 * y + x)];
}

TEST(PageTiles, WallsDoorsFloorsAndAMarkedFloor) {
    const TVSwapPtr v = Fixture();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->HasPage(0));
    EXPECT_FALSE(v->HasPage(2));
    EXPECT_FALSE(v->HasPage(99));

    TPageTileTable table;
    table.WallFirst = 1, table.WallLast = 3;  // pages 0, 2 (empty), 4
    // Each pair is a map value and its page, so value 6 shows page 3, whose pixels are 13.
    table.Pages = {{5, 5}, {6, 3}};           // two doors
    table.FloorFirst = 8, table.FloorLast = 9, table.FloorColor = 25;
    table.Marked = 7, table.MarkColor = 40;
    const TPageFileTilesets t = BuildPageFileTilesets(*v, std::vector<uint32_t>(16, 0xFF123456), table);
    // The highest value in the table is 9, and tile 0 is counted too, which makes ten tiles and a
    // height of 160.
    ASSERT_EQ(t.UnmaskedCount, 10);
    ASSERT_EQ(t.UnmaskedTiles->FHeight, 160);
    EXPECT_EQ(t.UnmaskedTiles->FColorTable->size(), 256u);
    // Not pictured are 0 and 4, which the table does not name, and 2, whose page is empty.
    const std::vector<bool> pictured = {false, true, false, true, false, true, true, true, true, true};
    EXPECT_EQ(t.Pictured, pictured);
    struct TCase {
        int Tile;
        uint8_t Centre, Corner;
    } cases[] = {
        {1, 10, 10},  // wall 1: page 0
        {3, 14, 14},  // wall 3: page 4
        {5, 15, 15},  // door: page 5
        {6, 13, 13},  // door: page 3
        {7, 25, 40},  // marked floor: framed
        {8, 25, 25},  // floor
        {2, 0, 0},    // its page is empty: nothing
        {4, 0, 0},    // no picture at all
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TilePixel(t, c.Tile, 8, 8), c.Centre) << c.Tile;
        // The corner differs from the centre only on the marked floor, whose frame has the mark's
        // colour.
        EXPECT_EQ(TilePixel(t, c.Tile, 0, 15), c.Corner) << c.Tile;
    }
}

TEST(PageTiles, DefaultTableIsTheEvenWallPages) {
    const TVSwapPtr v = Fixture();
    const TPageFileTilesets t = BuildPageFileTilesets(*v, {});
    EXPECT_EQ(t.UnmaskedCount, 4);
    EXPECT_EQ(t.Pictured, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(TilePixel(t, 3, 5, 5), 14);
    // Walls come in pairs (lit and shaded): value v shows page 2 (v - 1).
    const TPageTileTable table = DefaultPageTileTable(*v);
    EXPECT_EQ(table.WallFirst, 1);
    EXPECT_EQ(table.WallLast, v->SpriteStart / 2);
    EXPECT_EQ(table.WallFirstPage, 0);
    EXPECT_EQ(table.WallPageStep, 2);
}

TEST(PageTiles, SpritesShrunkToACell) {
    const TVSwapPtr v = Fixture();
    auto colors = std::make_shared<TColorTable>(256, 0xFF000000u);
    // Sprites are numbered from SpriteStart: 0 is page 6, 1 the empty page 7, 2 the sound table,
    // and -1 would be wall page 5.
    const TBitmapPtr s = PageFileSpriteTile(*v, 0, colors);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->FWidth, 16);
    EXPECT_EQ(s->FHeight, 16);
    EXPECT_EQ(s->FPixels, std::vector<uint8_t>(256, 9));
    // Compares pointers: the tile shares the caller's colour table.
    EXPECT_EQ(s->FColorTable, colors);
    EXPECT_FALSE(PageFileSpriteTile(*v, 1, colors)) << "an empty sprite page";
    EXPECT_FALSE(PageFileSpriteTile(*v, 2, colors)) << "the sound table is no sprite";
    EXPECT_FALSE(PageFileSpriteTile(*v, -1, colors));
}

}  // namespace
