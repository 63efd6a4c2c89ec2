// Writers for the parts of a TED5-family game directory that the shared
// builders do not cover: the GFXINFO layout as named fields, sprite table
// entries with their origin offsets, and the TileInfo data that follows the
// map header. The archive itself comes from BuildGraphArchive and the levels
// from BuildMapSet.
#pragma once

#include <cstdint>
#include <vector>

// The 23 layout values of a GFXINFO file, in file order.
struct TGfxLayout {
    uint16_t Tile8Count = 0, Tile8MCount = 0, Tile16Count = 0, Tile16MCount = 0, Tile32Count = 0, Tile32MCount = 0;
    uint16_t Tile8Start = 0, Tile8MStart = 0, Tile16Start = 0, Tile16MStart = 0, Tile32Start = 0, Tile32MStart = 0;
    uint16_t PicCount = 0, PicMCount = 0, SpriteCount = 0;
    uint16_t PicStart = 0, PicMStart = 0, SpriteStart = 0;
    uint16_t PicInfo = 0, PicMInfo = 0, SpriteInfo = 0;
    uint16_t ExternCount = 0, ExternStart = 0;
};
// The 46-byte file: 23 unsigned 16-bit little-endian values.
std::vector<uint8_t> EncodeGfxInfo(const TGfxLayout& layout);

// Tile side properties of the masked 16x16 tiles, one byte per tile and side.
struct TDemoTileSides {
    std::vector<uint8_t> Top, Right, Bottom, Left;
};
// TileInfo data: 2 bytes (zero) per unmasked 16x16 tile, then the top,
// right, bottom and left bytes of every masked tile.
std::vector<uint8_t> EncodeTileInfo(uint16_t unmaskedCount, const TDemoTileSides& sides);

// One sprite table entry: nine 16-bit values in file order.
struct TSpriteEntry {
    uint16_t Width = 0, Height = 0;  // bytes per plane row, rows
    int16_t XOff = 0, YOff = 0;      // origin in sixteenths of a pixel
    uint16_t ClipLeft = 0, ClipTop = 0, ClipRight = 0, ClipBottom = 0, Shifts = 1;
};
void AppendSpriteEntry(std::vector<uint8_t>& table, const TSpriteEntry& entry);
