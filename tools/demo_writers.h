// Writers for the graphics side of a TED5-family game directory: the EGA
// graphics archive with its header and Huffman dictionary, the GFXINFO
// layout file and the TileInfo data that follows the map header. The level
// side (map header and map file) comes from the map encoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One chunk of an archive before coding.
struct ArchiveChunk {
    enum Form {
        Explicit,  // stored as its signed 32-bit expanded length, then the code
        Tile,      // the code only: the reader knows the length from the tile kind
        Sparse     // no data: the header entry is all ones
    };
    Form form = Explicit;
    std::vector<uint8_t> data;
};

struct ArchiveFiles {
    std::vector<uint8_t> Graph;  // the coded chunks end to end
    std::vector<uint8_t> Head;   // 3-byte offsets, one per chunk, then the end of data
    std::vector<uint8_t> Dict;   // the 1020-byte Huffman dictionary
    std::vector<int32_t> Offsets;  // the header entries as numbers (-1 for sparse chunks)
};

// Codes every chunk with one dictionary built from all the chunks' bytes.
ArchiveFiles BuildEgaArchive(const std::vector<ArchiveChunk>& chunks);

// Header entries of 3 bytes, little-endian; -1 (a sparse chunk) becomes FF FF FF.
std::vector<uint8_t> EncodeEgaHead3(const std::vector<int32_t>& offsets);

// The 23 layout values of a GFXINFO file, in file order.
struct GfxLayout {
    uint16_t Tile8Count = 0, Tile8MCount = 0, Tile16Count = 0, Tile16MCount = 0, Tile32Count = 0, Tile32MCount = 0;
    uint16_t Tile8Start = 0, Tile8MStart = 0, Tile16Start = 0, Tile16MStart = 0, Tile32Start = 0, Tile32MStart = 0;
    uint16_t PicCount = 0, PicMCount = 0, SpriteCount = 0;
    uint16_t PicStart = 0, PicMStart = 0, SpriteStart = 0;
    uint16_t PicInfo = 0, PicMInfo = 0, SpriteInfo = 0;
    uint16_t ExternCount = 0, ExternStart = 0;
};
// The 46-byte file: 23 unsigned 16-bit little-endian values.
std::vector<uint8_t> EncodeGfxInfo(const GfxLayout& layout);

// Tile side properties of the masked 16x16 tiles, one byte per tile and side.
struct TileSides {
    std::vector<uint8_t> Top, Right, Bottom, Left;
};
// TileInfo data: 2 bytes (zero) per unmasked 16x16 tile, then the top,
// right, bottom and left bytes of every masked tile.
std::vector<uint8_t> EncodeTileInfo(uint16_t unmaskedCount, const TileSides& sides);

// Picture table entry: width in bytes per plane row, height; sprite table
// entry: nine 16-bit values in file order.
void AppendPictureEntry(std::vector<uint8_t>& table, uint16_t widthBytes, uint16_t height);
struct SpriteEntry {
    uint16_t Width = 0, Height = 0;
    int16_t XOff = 0, YOff = 0;  // in sixteenths of a pixel
    uint16_t ClipLeft = 0, ClipTop = 0, ClipRight = 0, ClipBottom = 0, Shifts = 1;
};
void AppendSpriteEntry(std::vector<uint8_t>& table, const SpriteEntry& entry);

void AppendU16(std::vector<uint8_t>& out, uint16_t value);
void AppendU32(std::vector<uint8_t>& out, uint32_t value);
