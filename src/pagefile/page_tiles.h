// The pictures of a page-file game's map values: which wall page each
// plane-0 value shows (walls and doors), which values are floor (one flat
// colour, with a framed variant for a marked floor code), and the game's
// sprites at the size of a map cell. The tables are data from the game's
// section of the configuration; a page file that none describes shows its
// walls only, value v being the even page 2 (v - 1).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pagefile/vswap.h"

// The viewer's stand-in for the 16 x 16 tilesets of a game whose walls live
// in a page file: one blank tile, then the even wall pages shrunk to 16 x 16;
// and a single fully transparent masked tile.
struct TPageFileTilesets {
    TBitmapPtr UnmaskedTiles;
    int32_t UnmaskedCount = 0;
    // Per unmasked tile: whether it shows a picture (tile 0, and values whose
    // page is missing, show none).
    std::vector<bool> Pictured;
    TBitmapPtr MaskedTiles;
    int32_t MaskedCount = 0;
};

// Builds both tilesets from a loaded page file over the reader's palette
// (padded with zero entries to 256 colours).
TPageFileTilesets BuildPageFileTilesets(const TVSwap& vswap, const std::vector<uint32_t>& palette);

struct TPageTileTable {
    // Walls: each value v from WallFirst to WallLast shows page
    // WallFirstPage + WallPageStep x (v - WallFirst).
    int32_t WallFirst = 1;
    int32_t WallLast = 0;
    int32_t WallFirstPage = 0;
    int32_t WallPageStep = 2;
    // Single values and the page each shows (doors); they win over walls.
    std::vector<std::pair<uint16_t, int32_t>> Pages;
    // Floor: values FloorFirst to FloorLast filled with FloorColor.
    int32_t FloorFirst = -1;
    int32_t FloorLast = -1;
    uint8_t FloorColor = 0;
    // A floor value drawn framed in MarkColor (-1: none).
    int32_t Marked = -1;
    uint8_t MarkColor = 0;
};

// Walls 1 to SpriteStart / 2 on the even pages: the page file's walls as a
// map shows them when the game is not known.
TPageTileTable DefaultPageTileTable(const TVSwap& vswap);

// The highest value the table gives a picture (0 for none); values are
// 16-bit, so at most 65535.
int32_t HighestPicturedValue(const TPageTileTable& table);

// Builds the tilesets over the palette (padded to 256 colours): tile v of
// the unmasked set for every value 0 to HighestPicturedValue, 16 x 16 (wall
// pages shrunk), and Pictured[v] telling which of them show something; a
// value whose page the file leaves empty shows nothing. The masked set is
// one fully transparent tile (index 255).
TPageFileTilesets BuildPageFileTilesets(const TVSwap& vswap, const std::vector<uint32_t>& palette,
                                        const TPageTileTable& table);

// Sprite `sprite` (counted from the first sprite page) shrunk to a 16 x 16
// cell over `colors`, index 255 where it is transparent; null when the page
// file holds no such sprite or its page is empty.
TBitmapPtr PageFileSpriteTile(const TVSwap& vswap, int32_t sprite, const TColorTablePtr& colors);
