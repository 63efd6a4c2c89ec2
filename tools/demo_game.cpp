/*
 * Builds the demo game in memory and writes it to a directory. The level functions paint cells on
 * a canvas, the drawing functions supply images of colour indices, and BuildDemoGame turns both
 * into archive, map and settings files, which WriteDemoGame saves. Chunk numbers are simply
 * positions in the order of adding, so that order, the tile counts and DemoGfxLayout have to
 * change together. Within a level, later drawing replaces what an earlier call put in the same
 * cell of the same plane.
 */
#include "demo_game.h"

#include <fstream>
#include <optional>
#include <stdexcept>

#include "demo_art.h"
#include "graph_builders.h"
#include "graphics/planar_encode.h"
#include "platform/fs.h"

namespace {

// Background tiles (unmasked 16x16), as drawn by DemoTiles16.
enum : uint16_t {
    BgSky = 0,
    BgCloudL = 1,
    BgCloudR = 2,
    BgDirt = 3,
    BgGrass = 4,
    BgGrassL = 5,
    BgGrassR = 6,
    BgBrick = 7,
    BgDarkBrick = 8,
    BgStone = 9,
    BgWater = 10,
    BgWaterTop = 11,
    BgHill = 12,
    BgHillTop = 13,
    BgNight = 14,
    BgPlanks = 15,
    BgWindow = 16,
    BgCave = 17,
    BgSwatch0 = 18,
    BgSand = 34,
    BgLava = 35
};
// Foreground tiles (masked 16x16), as drawn by DemoTiles16Masked.
enum : uint16_t {
    // Starts at 8 because masked tile 0 is the empty tile and 1 to 7 are icons whose numbers equal
    // the object numbers below.
    FgLedge = 8,
    FgBrick = 9,
    FgStone = 10,
    FgSteepUp = 11,
    FgSteepDown = 12,
    FgGentleUpLow = 13,
    FgGentleUpHigh = 14,
    FgGentleDownHigh = 15,
    FgGentleDownLow = 16,
    FgLadder = 17,
    FgPole = 18,
    FgBridge = 19,
    FgGem = 20,
    FgFlower = 21,
    FgBush = 22,
    FgMushroom = 23,
    FgSpikes = 24,
    FgDoorTop = 25,
    FgDoorBottom = 26,
    FgSign = 27,
    FgCeiling = 28,
    FgWallLeft = 29,
    FgWallRight = 30,
    FgTorch = 31,
    FgChain = 32,
    FgCrate = 33,
    FgReed = 34,
    FgCloud = 35
};
// A demo image in the archive's EGA planes: the colour index, and for a
// masked image bit 4 set on its transparent pixels.
std::vector<uint8_t> EGABytes(const TDemoImage& image) {
    // A plane row packs eight pixels into a byte, so the 24-pixel bird needs 3 bytes a row.
    if (image.Width % 8 != 0) throw std::invalid_argument("EGA planar images are a whole number of bytes wide");
    TPlanarShape shape;
    shape.RowWidth = image.Width / 8;
    shape.height = image.Height;
    shape.Masked = image.Masked();
    // Works on a copy so the source image keeps plain colour indices. A transparent pixel stored
    // as colour 4 becomes 0x14, while an opaque one stays 4.
    std::vector<uint8_t> pixels(image.Pixels);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (image.Transparent(x, y)) pixels[static_cast<size_t>(y) * image.Width + x] |= 0x10;
    return EncodePlanar(shape, pixels);
}

// Several images of one size one after another, as an 8x8 tile chunk holds them.
std::vector<uint8_t> EGABytes(const std::vector<TDemoImage>& images) {
    std::vector<uint8_t> out;
    // Each image is encoded on its own and appended whole, so its planes stay together and are not
    // mixed with those of its neighbours. An empty list gives an empty result.
    for (const TDemoImage& image : images) {
        std::vector<uint8_t> one = EGABytes(image);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// Object numbers (plane 2).
enum : uint16_t { ObjPlayer = 1, ObjGem = 2, ObjCreature = 3, ObjFlag = 4, ObjKey = 5, ObjQuestion = 6, ObjBird = 7 };

// These counts have to equal the sizes of the lists from DemoTiles16 and DemoTiles16Masked. They
// feed the layout, the side tables and the sampler level, and a new value also moves the chunk
// starts that follow the tiles.
constexpr int kTile16Count = 36;
constexpr int kTile16MCount = 36;

// Owns one level while it is being drawn. Cells are set through the plane helpers, and Take hands
// the finished level over.
class TLevelCanvas {
public:
    // Only the background gets a fill value. The other two planes start at 0, which means the
    // empty masked tile in one and no object in the other.
    TLevelCanvas(uint16_t w, uint16_t h, const std::string& name, uint16_t background) {
        level_.Width = w;
        level_.Height = h;
        level_.Name = name;
        level_.Planes[0].assign(static_cast<size_t>(w) * h, background);
        level_.Planes[1].assign(static_cast<size_t>(w) * h, 0);
        level_.Planes[2].assign(static_cast<size_t>(w) * h, 0);
    }
    // A cell outside the level throws instead of being clipped, so a misplaced shape stops the
    // build. Cells are stored row by row: in a level 40 wide, (3, 2) is index 2 * 40 + 3 = 83. The
    // plane has to be 0 to 2, as the three helpers below pass it.
    void Put(int plane, int x, int y, uint16_t v) {
        if (x < 0 || y < 0 || x >= level_.Width || y >= level_.Height) throw std::out_of_range("demo level cell");
        level_.Planes[plane][static_cast<size_t>(y) * level_.Width + x] = v;
    }
    void Bg(int x, int y, uint16_t v) { Put(0, x, y, v); }
    void Fg(int x, int y, uint16_t v) { Put(1, x, y, v); }
    void Obj(int x, int y, uint16_t v) { Put(2, x, y, v); }
    // Takes a size, unlike FgRow and FgColumn, which take the last cell and include it. A width or
    // height of 0 draws nothing.
    void BgRect(int x, int y, int w, int h, uint16_t v) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Bg(i, j, v);
    }
    void FgRow(int x0, int x1, int y, uint16_t v) {
        for (int x = x0; x <= x1; ++x) Fg(x, y, v);
    }
    void FgColumn(int x, int y0, int y1, uint16_t v) {
        for (int y = y0; y <= y1; ++y) Fg(x, y, v);
    }
    // Moves the level out, so this has to be the last call on a canvas.
    TLevel Take() { return std::move(level_); }

private:
    TLevel level_;
};

// The ground surface is row 24, so whatever stands on it is placed in row 23.
TLevel GrassyHills() {
    TLevelCanvas l(40, 30, "Grassy Hills", BgSky);
    const int ground = 24;
    // Each pair is the cell of a cloud's left half; the right half goes one column further. Naming
    // std::pair in the first entry is enough for the type of the whole list to be deduced.
    for (auto [x, y] : {std::pair{5, 4}, {20, 6}, {31, 3}, {11, 10}}) l.Bg(x, y, BgCloudL), l.Bg(x + 1, y, BgCloudR);
    // far hills behind the ground
    for (int x = 0; x <= 5; ++x) l.Bg(x, 21, BgHillTop), l.BgRect(x, 22, 1, 2, BgHill);
    for (int x = 13; x <= 16; ++x) l.Bg(x, 22, BgHillTop), l.Bg(x, 23, BgHill);
    // the ground: grass on dirt, with a pond
    l.BgRect(0, ground, 40, 1, BgGrass);
    l.BgRect(0, ground + 1, 40, 30 - ground - 1, BgDirt);
    // The banks and the water replace part of the full grass row, so they are drawn after it. The
    // pond fills columns 8 to 12 between edge tiles at 7 and 13.
    l.Bg(7, ground, BgGrassR);
    l.Bg(13, ground, BgGrassL);
    l.BgRect(8, ground, 5, 1, BgWaterTop);
    l.BgRect(8, ground + 1, 5, 2, BgWater);
    // The bridge shares the row of the water surface but lies in the foreground plane, so both
    // remain in the level.
    l.FgRow(8, 12, ground, FgBridge);
    l.Fg(6, ground - 1, FgReed);
    l.Fg(14, ground - 1, FgReed);
    // a hill with steep sides
    l.BgRect(18, ground, 10, 1, BgDirt);
    // Each steep tile climbs one row per column: up at (18, 23) and (19, 22) to the grass top in
    // row 22, then down at (26, 22) and (27, 23). The background under the two upper slope tiles
    // is filled with dirt to close the hill.
    l.Fg(18, 23, FgSteepUp);
    l.Fg(19, 22, FgSteepUp);
    l.Bg(19, 23, BgDirt);
    l.BgRect(20, 22, 6, 1, BgGrass);
    l.BgRect(20, 23, 6, 1, BgDirt);
    l.Bg(26, 23, BgDirt);
    l.Fg(26, 22, FgSteepDown);
    l.Fg(27, 23, FgSteepDown);
    // a gentle rise and fall
    l.BgRect(30, ground, 8, 1, BgDirt);
    // A gentle slope spreads one row of height over two columns, so the low and high halves swap
    // order on the way down.
    l.Fg(30, 23, FgGentleUpLow);
    l.Fg(31, 23, FgGentleUpHigh);
    l.BgRect(32, 23, 4, 1, BgGrass);
    l.Fg(36, 23, FgGentleDownHigh);
    l.Fg(37, 23, FgGentleDownLow);
    // platforms in the air
    l.FgRow(3, 6, 19, FgLedge);
    l.FgRow(11, 13, 15, FgCloud);
    l.FgRow(15, 17, 18, FgBrick);
    l.Fg(16, 17, FgGem);
    l.FgRow(22, 24, 13, FgStone);
    l.Fg(23, 12, FgGem);
    l.FgRow(28, 29, 17, FgCrate);
    l.Fg(28, 16, FgCrate);
    // decoration
    l.Fg(1, 23, FgSign);
    l.Fg(2, 23, FgBush);
    l.Fg(15, 23, FgFlower);
    l.Fg(16, 23, FgFlower);
    l.Fg(29, 23, FgBush);
    l.Fg(34, 22, FgMushroom);
    l.FgRow(38, 39, 23, FgSpikes);
    // objects
    l.Obj(3, 23, ObjPlayer);
    l.Obj(4, 18, ObjGem);
    l.Obj(12, 14, ObjGem);
    l.Obj(33, 22, ObjGem);
    l.Obj(22, 21, ObjCreature);
    l.Obj(10, 23, ObjKey);
    l.Obj(28, 15, ObjQuestion);
    l.Obj(25, 8, ObjBird);
    l.Obj(36, 22, ObjFlag);
    return l.Take();
}

TLevel BrickCastle() {
    TLevelCanvas l(64, 24, "Brick Castle", BgNight);
    // the castle: dark inner walls, red outer walls and battlements, a stone floor
    l.BgRect(4, 4, 56, 18, BgDarkBrick);
    // The red walls go over the dark fill, so the fill has to come first.
    l.BgRect(4, 4, 1, 18, BgBrick);
    l.BgRect(59, 4, 1, 18, BgBrick);
    // Bricks on every second column, 4 to 58, leave the gaps of the battlements.
    for (int x = 4; x <= 59; x += 2) l.Bg(x, 3, BgBrick);
    l.BgRect(4, 4, 56, 1, BgBrick);
    l.BgRect(0, 22, 64, 2, BgStone);
    for (auto [x, y] : {std::pair{10, 6}, {20, 6}, {30, 6}, {40, 6}, {50, 6}, {15, 14}, {35, 14}, {45, 10}})
        l.Bg(x, y, BgWindow);
    l.BgRect(26, 18, 4, 4, BgPlanks);
    // floors with gaps, joined by ladders and poles
    l.FgRow(5, 22, 17, FgBrick);
    l.FgRow(26, 40, 17, FgBrick);
    l.FgRow(44, 58, 17, FgBrick);
    l.FgRow(8, 30, 12, FgBrick);
    l.FgRow(34, 55, 12, FgBrick);
    l.FgRow(12, 50, 7, FgBrick);
    // Ladders and poles are drawn after the floors because they replace the bricks they pass
    // through. This ladder opens the floors in rows 12 and 17 at column 20 and ends in row 21,
    // just above the stone.
    l.FgColumn(20, 12, 21, FgLadder);
    l.FgColumn(36, 7, 16, FgLadder);
    l.FgColumn(52, 12, 16, FgPole);
    l.FgColumn(14, 8, 11, FgPole);
    // doors at both ends, torches and chains on the walls
    l.Fg(1, 20, FgDoorTop), l.Fg(1, 21, FgDoorBottom);
    l.Fg(57, 15, FgDoorTop), l.Fg(57, 16, FgDoorBottom);
    for (int x : {8, 24, 40, 56}) l.Fg(x, 20, FgTorch);
    // Row 7 is a floor across columns 12 to 50, so chains starting in row 8 hang from its
    // underside.
    for (int x : {18, 46}) l.FgColumn(x, 8, 10, FgChain);
    // The spikes lie exactly below the two gaps in the floor of row 17, columns 23 to 25 and 41 to
    // 43.
    l.FgRow(23, 25, 21, FgSpikes);
    l.FgRow(41, 43, 21, FgSpikes);
    l.Fg(31, 21, FgCrate), l.Fg(32, 21, FgCrate), l.Fg(31, 20, FgCrate);
    l.FgRow(26, 29, 13, FgCeiling);
    l.FgColumn(5, 5, 16, FgWallLeft);
    l.FgColumn(58, 5, 16, FgWallRight);
    for (int x : {10, 27, 33, 47}) l.Fg(x, 6, FgGem);
    // objects
    l.Obj(2, 21, ObjPlayer);
    for (auto [x, y] : {std::pair{12, 16}, {30, 11}, {44, 6}, {55, 21}}) l.Obj(x, y, ObjGem);
    for (auto [x, y] : {std::pair{16, 21}, {38, 16}, {25, 11}}) l.Obj(x, y, ObjCreature);
    l.Obj(60, 2, ObjBird);
    l.Obj(49, 6, ObjKey);
    l.Obj(62, 21, ObjFlag);
    return l.Take();
}

TLevel CrystalCave() {
    TLevelCanvas l(27, 19, "Crystal Cave", BgCave);
    l.BgRect(0, 16, 27, 3, BgStone);
    // The lava replaces the two upper stone rows and leaves row 18 as the bottom of the pool.
    l.BgRect(10, 16, 6, 1, BgLava);
    l.BgRect(10, 17, 6, 1, BgLava);
    // The sand lies on top of the stone, one row higher than the rest of the floor, so the
    // creature and the key above it are in row 14 and not 15.
    l.BgRect(19, 15, 6, 1, BgSand);
    l.FgRow(0, 26, 0, FgStone);
    l.FgColumn(0, 1, 15, FgWallLeft);
    l.FgColumn(26, 1, 15, FgWallRight);
    l.FgRow(2, 8, 11, FgLedge);
    // The bridge reaches one column past the lava on both sides, 9 to 16 over 10 to 15.
    l.FgRow(9, 16, 14, FgBridge);
    l.FgRow(18, 24, 9, FgStone);
    l.FgRow(4, 7, 5, FgCeiling);
    l.FgColumn(13, 1, 4, FgChain);
    l.Fg(3, 15, FgTorch);
    l.Fg(23, 15, FgTorch);
    for (int x = 19; x <= 23; x += 2) l.Fg(x, 8, FgGem);
    l.FgRow(4, 6, 10, FgGem);
    l.Obj(2, 15, ObjPlayer);
    l.Obj(12, 13, ObjGem);
    l.Obj(21, 14, ObjCreature);
    l.Obj(6, 4, ObjBird);
    l.Obj(24, 8, ObjFlag);
    l.Obj(20, 14, ObjKey);
    return l.Take();
}

TLevel TileSampler() {
    TLevelCanvas l(18, 10, "Tile Sampler", BgSky);
    // Eighteen tiles fill a row: tile 20 lands in column 2 of row 1. The level width has to stay
    // 18 for this.
    for (int t = 0; t < kTile16Count; ++t) l.Bg(t % 18, t / 18, static_cast<uint16_t>(t));
    for (int t = 0; t < kTile16MCount; ++t) l.Fg(t % 18, 3 + t / 18, static_cast<uint16_t>(t));
    // Objects 1 to 7 take the odd columns 1 to 13, which leaves an empty cell between neighbours.
    for (int o = ObjPlayer; o <= ObjBird; ++o) l.Obj(2 * o - 1, 7, static_cast<uint16_t>(o));
    l.Obj(15, 7, 50);
    l.Obj(16, 7, 200);
    l.Bg(0, 6, 0x1234);
    l.Fg(1, 6, 40);
    l.BgRect(0, 8, 18, 1, BgGrass);
    l.BgRect(0, 9, 18, 1, BgDirt);
    return l.Take();
}

std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

const char* const kReadme =
    "QUILLMAP DEMO GAME\r\n"
    "A small game of the TED5 family, drawn by the program itself.\r\n"
    "Levels: Grassy Hills, Brick Castle, Crystal Cave, Tile Sampler.\r\n"
    "Keys: arrows scroll, Page Up/Down change level, 1-4 toggle layers,\r\n"
    "Tab switches the object display, F5-F8 set the scale, F1 shows the level,\r\n"
    "F2/F3 save the level as PNG, F4 exports every graphic.\r\n";

// The yoff here counts whole pixels, unlike the sprite table's sixteenths. The flag is 32 pixels
// high, so -16 lifts it by the part that exceeds its 16-pixel cell.
const char* const kSpritesIni =
    "; Object sprites of the demo game: object number -> sprite number and offset.\r\n"
    "[sprites]\r\n"
    "max_object = 7\r\n"
    "object1.sprite = 0\r\n"
    "object2.sprite = 1\r\n"
    "object3.sprite = 2\r\n"
    "object4.sprite = 3\r\n"
    "object4.yoff = -16\r\n"
    "object6.sprite = 99\r\n"
    "object7.sprite = 4\r\n";

}  // namespace

// Every start is the previous start plus the chunks before it. A set of 8x8 tiles is one chunk
// whatever its count, so those starts differ by 1, while 16x16 tiles take a chunk each: 18 + 36 =
// 54 and 54 + 36 = 90. The 32x32 fields keep their zero defaults.
TGfxLayout DemoGfxLayout() {
    TGfxLayout g;
    g.Tile8Count = 16;
    g.Tile8MCount = 8;
    g.Tile16Count = kTile16Count;
    g.Tile16MCount = kTile16MCount;
    g.Tile8Start = 16;
    g.Tile8MStart = 17;
    g.Tile16Start = 18;
    g.Tile16MStart = 54;
    g.PicCount = 3;
    g.PicMCount = 2;
    g.SpriteCount = 5;
    g.PicStart = 6;
    g.PicMStart = 9;
    g.SpriteStart = 11;
    g.PicInfo = 0;
    g.PicMInfo = 1;
    g.SpriteInfo = 2;
    g.ExternCount = 2;
    g.ExternStart = 90;
    return g;
}

std::vector<TLevel> DemoLevels() { return {GrassyHills(), BrickCastle(), CrystalCave(), TileSampler()}; }

// Tiles not listed keep 0 on all four sides. The vectors are sized first because the helper writes
// by index, so a tile number has to be below kTile16MCount.
TDemoTileSides DemoTileSides() {
    TDemoTileSides s;
    s.Top.assign(kTile16MCount, 0);
    s.Right.assign(kTile16MCount, 0);
    s.Bottom.assign(kTile16MCount, 0);
    s.Left.assign(kTile16MCount, 0);
    auto sides = [&](int tile, uint8_t top, uint8_t right, uint8_t bottom, uint8_t left) {
        s.Top[tile] = top, s.Right[tile] = right, s.Bottom[tile] = bottom, s.Left[tile] = left;
    };
    sides(FgLedge, 1, 0, 0, 0);
    sides(FgBrick, 1, 1, 1, 1);
    sides(FgStone, 1, 1, 1, 1);
    // slopes: the top value names the slope's shape
    sides(FgSteepUp, 7, 0, 1, 0);
    sides(FgSteepDown, 4, 0, 1, 0);
    sides(FgGentleUpLow, 6, 0, 1, 0);
    sides(FgGentleUpHigh, 5, 0, 1, 0);
    sides(FgGentleDownHigh, 2, 0, 1, 0);
    sides(FgGentleDownLow, 3, 0, 1, 0);
    sides(FgBridge, 17, 0, 0, 0);
    sides(FgSpikes, 57, 0, 0, 0);
    sides(FgCeiling, 0, 0, 33, 0);
    sides(FgWallLeft, 0, 0, 0, 1);
    sides(FgWallRight, 0, 1, 0, 0);
    sides(FgCrate, 33, 1, 1, 1);
    sides(FgCloud, 1, 0, 0, 0);
    return s;
}

std::vector<TDemoFile> BuildDemoGame() {
    const TGfxLayout layout = DemoGfxLayout();
    const std::vector<TDemoImage> pictures = DemoPictures();
    const std::vector<TDemoImage> masked = DemoMaskedPictures();
    const std::vector<TDemoImage> sprites = DemoSprites();
    const std::vector<TDemoImage> tiles16 = DemoTiles16();
    const std::vector<TDemoImage> tiles16m = DemoTiles16Masked();

    std::vector<TGraphChunk> chunks;
    // Takes the data by value, so callers can either move a buffer in or keep their own.
    auto add = [&](std::vector<uint8_t> data, bool tile = false) { chunks.push_back({std::move(data), tile}); };
    // Widths are given in bytes per plane row: the 160x40 banner becomes (20, 40).
    auto sizes = [](const std::vector<TDemoImage>& images) {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        for (const TDemoImage& i : images)
            out.emplace_back(static_cast<uint16_t>(i.Width / 8), static_cast<uint16_t>(i.Height));
        return out;
    };
    std::vector<uint8_t> spriteTable;
    for (size_t i = 0; i < sprites.size(); ++i) {
        TSpriteEntry e;
        e.Width = static_cast<uint16_t>(sprites[i].Width / 8);
        e.Height = static_cast<uint16_t>(sprites[i].Height);
        // The figure is 24 pixels high in a 16-pixel cell, so it moves up 8 pixels, which is -128
        // in sixteenths. The clip values use the same unit: 16 pixels give 256.
        e.YOff = i == 0 ? -8 * 16 : 0;  // the figure stands on the floor of its cell
        e.ClipRight = static_cast<uint16_t>(sprites[i].Width * 16);
        e.ClipBottom = static_cast<uint16_t>(sprites[i].Height * 16);
        AppendSpriteEntry(spriteTable, e);
    }
    // From here on the order of the calls fixes the chunk numbers, and it has to follow the starts
    // in DemoGfxLayout.
    add(PictureTable(sizes(pictures)));
    add(PictureTable(sizes(masked)));
    add(spriteTable);
    for (std::vector<uint8_t>& font : DemoFonts()) add(std::move(font));
    for (const TDemoImage& p : pictures) add(EGABytes(p));
    for (const TDemoImage& p : masked) add(EGABytes(p));
    for (const TDemoImage& s : sprites) add(EGABytes(s));
    add(EGABytes(DemoTiles8()), true);
    add(EGABytes(DemoTiles8Masked()), true);
    for (const TDemoImage& t : tiles16) add(EGABytes(t), true);
    // The chunk is still listed so that masked tile t stays at chunk 54 + t; the loop below
    // therefore begins at 1.
    chunks.push_back({std::nullopt, true});  // masked tile 0 has no data, as in the games
    for (size_t i = 1; i < tiles16m.size(); ++i) add(EGABytes(tiles16m[i]), true);
    add(TextBytes(kReadme));
    std::vector<uint8_t> binary;  // a binary chunk: a short recording of key states
    // Every eighth byte is 0 and the others keep the low byte of i * 37, so i = 7 gives 259 and
    // stores 3.
    for (int i = 0; i < 64; ++i) binary.push_back(static_cast<uint8_t>(i % 8 == 0 ? 0 : (i * 37) & 0xFF));
    add(binary);
    // The externs come last, so the total has to be 90 + 2 = 92. Only the total is compared;
    // chunks that trade places have to be matched in the layout by hand.
    if (chunks.size() != static_cast<size_t>(layout.ExternStart + layout.ExternCount))
        throw std::logic_error("demo chunk list does not match its layout");

    const TGraphArchiveFiles archive = BuildGraphArchive(chunks);

    std::vector<std::optional<TLevel>> levels;
    for (TLevel& level : DemoLevels()) levels.emplace_back(std::move(level));
    TMapSetFiles maps = BuildMapSet(levels, kDemoRlewTag, TMapEncoding::Carmack).value();
    std::vector<uint8_t> maphead = maps.Maphead;
    const std::vector<uint8_t> tileInfo = EncodeTileInfo(layout.Tile16Count, DemoTileSides());
    // The tile sides travel in the same file as the map header, directly behind it.
    maphead.insert(maphead.end(), tileInfo.begin(), tileInfo.end());

    return {
        {"GAMEMAPS.DMO", std::move(maps.Gamemaps)},
        {"MAPHEAD.DMO", std::move(maphead)},
        {"EGAGRAPH.DMO", archive.Graph},
        {"EGAHEAD.DMO", archive.Head},
        {"EGADICT.DMO", archive.Dict},
        {"GFXINFOE.DMO", EncodeGfxInfo(layout)},
        {"SPRITES.INI", TextBytes(kSpritesIni)},
    };
}

// Stops at the first failure and leaves the files already written in place. Only directory and
// write failures are reported through error; exceptions from building the game pass on to the
// caller.
bool WriteDemoGame(const std::string& dir, std::string& error) {
    if (!CreateDirectories(dir)) {
        error = "cannot create " + dir;
        return false;
    }
    for (const TDemoFile& file : BuildDemoGame()) {
        const std::string path = dir + "/" + file.Name;
        // Binary mode keeps the bytes and the CR LF line ends as built, and an existing file of
        // the same name is replaced.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.Bytes.data()), static_cast<std::streamsize>(file.Bytes.size()));
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
