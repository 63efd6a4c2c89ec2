// The layout of a graphics archive: which chunks hold the pictures, masked
// pictures, sprites, fonts and the six tile sets, and the picture and
// sprite tables read from their chunks. GFXINFO-like values (TGraphicsInfo)
// name the ranges; the tables say each picture's size. A layout is read
// from a layout file and checked against the archive, or detected from the
// chunks themselves (layout_detection.h); once made it does not change.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/graphics_info.h"

// The six tile sets. The 8x8 kinds keep all their tiles in one chunk; the
// others one tile a chunk.
enum TTileKind : uint8_t { Tile8 = 0, Tile8M = 1, Tile16 = 2, Tile16M = 3, Tile32 = 4, Tile32M = 5 };

// One entry of a picture table: width (EGA bytes of a plane row, CGA bytes of
// a row, VGA pixels), height in rows, and the expanded chunk size the video
// kind's size rule gives for them.
struct TPictureInfo {
    uint16_t Width = 0;
    uint16_t Height = 0;
    int32_t size = 0;
};

// One entry of the sprite table. The file holds Width, Height, XOff, YOff,
// the four clip bounds and then Shifts (18 bytes).
struct TSpriteInfo {
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint16_t XOff = 0;
    uint16_t YOff = 0;
    uint16_t Shifts = 0;
    uint16_t ClipLeft = 0;
    uint16_t ClipTop = 0;
    uint16_t ClipRight = 0;
    uint16_t ClipBottom = 0;
    int32_t size = 0;
};

constexpr int kPictureEntryBytes = 4;
constexpr int kSpriteEntryBytes = 18;

// A run of Count chunks from Start, each described by one table entry.
template <typename Entry>
struct TChunkTable {
    int32_t Count = 0;
    int32_t Start = 0;
    std::vector<Entry> Entries;
};

// The picture tables in the order of TableChunks.
enum class TPictureTable { Unmasked = 0, Masked = 1, Sprites = 2 };

struct TGraphicsLayout {
    // The GFXINFO values; none when there was no layout file and nothing
    // could be detected (no header or dictionary).
    std::optional<TGraphicsInfo> Info;
    TChunkTable<TPictureInfo> Unmasked;
    TChunkTable<TPictureInfo> Masked;
    TChunkTable<TSpriteInfo> Sprites;
    int32_t FontCount = 0;
    int32_t FontStart = 0;
    // The chunks the picture, masked picture and sprite tables were read
    // from; -1 for a table not found.
    std::array<int32_t, 3> TableChunks{-1, -1, -1};
};
