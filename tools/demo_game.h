// The demo game: a small generated game of the TED5 family that the program
// opens when the user has no game files of their own. All of it is drawn and
// laid out here; the files are written with the extension ".DMO".
//
// Files: GAMEMAPS.DMO (4 levels, Carmack + RLEW, RLEW tag 0xABCD),
// MAPHEAD.DMO (402 bytes of header followed by the TileInfo data),
// EGAGRAPH.DMO, EGAHEAD.DMO (3-byte entries), EGADICT.DMO, GFXINFOE.DMO and
// SPRITES.INI.
//
// Archive chunks: 0 picture table, 1 masked picture table, 2 sprite table,
// 3-5 fonts, 6-8 pictures, 9-10 masked pictures, 11-15 sprites, 16 the 8x8
// tiles, 17 the masked 8x8 tiles, 18-53 the unmasked 16x16 tiles, 54-89 the
// masked 16x16 tiles (54, masked tile 0, is sparse), 90 a text chunk, 91 a
// binary chunk. The art is listed in demo_art.h.
//
// Levels:
//   0 "Grassy Hills", 40 x 30: exactly one 640 x 480 screen at scale 1. Sky
//     with clouds, far hills, a pond with a bridge, a hill with steep slopes,
//     a gentle rise and fall, ledges and blocks, and every object number 1 to
//     7. Its foreground shows the overlay's top frames for the values 1, 2 to
//     7, 17, 33 and 57, right and left sides and the bottom frame.
//   1 "Brick Castle", 64 x 24: wider than the screen. A castle at night with
//     floors, ladders, poles, doors, torches, chains, crates and spikes.
//   2 "Crystal Cave", 27 x 19: not a multiple of the screen size; a cave with
//     a lava pool, sand, gems and walls that face left and right.
//   3 "Tile Sampler", 18 x 10: every unmasked tile (rows 0-1), every masked
//     tile with its sides (rows 3-4), tile values past the tilesets
//     (background 0x1234 at column 0 and foreground 40 at column 1 of row 6),
//     and in row 7 every object number 1 to 7 and the numbers 50 and 200,
//     which are drawn as hexadecimal numbers.
//
// Objects (plane 2) and SPRITES.INI: 1 player start (sprite 0, whose table
// Y offset lifts it 8 pixels), 2 gem (sprite 1), 3 creature (sprite 2), 4 goal
// flag (sprite 3, raised 16 pixels by SPRITES.INI), 5 key (no sprite: shown
// as masked tile 5), 6 question mark (sprite 99, which does not exist: shown
// as masked tile 6), 7 bird (sprite 4).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo_writers.h"
#include "maps/map_writer.h"

struct TDemoFile {
    std::string Name;
    std::vector<uint8_t> Bytes;
};

inline constexpr uint16_t kDemoRlewTag = 0xABCD;

// The layout written to GFXINFOE.DMO.
TGfxLayout DemoGfxLayout();
// The four levels.
std::vector<TLevel> DemoLevels();
// The sides of the 36 masked 16x16 tiles.
TDemoTileSides DemoTileSides();
// Every file of the demo game, in a fixed order.
std::vector<TDemoFile> BuildDemoGame();
// Writes the files into dir (created when missing). Returns false with a
// reason in error when a file cannot be written.
bool WriteDemoGame(const std::string& dir, std::string& error);
