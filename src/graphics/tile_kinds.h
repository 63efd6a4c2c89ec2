// The six tile kinds as data, the one description of them: their name
// ("Tile8M" in messages, "tile_8M_count" and "tile_8M_start" in the log and
// the configuration), the size in pixels, where
// their count and start live in the layout, the reader field that gives the
// expanded bytes of one tile, the decoding flags, whether one chunk holds
// all tiles (the 8x8 kinds) and whether they are masked. Indexed by
// TileKind.
#pragma once

#include <cstdint>

#include "graphics/graph_reader.h"

struct TTileKindParams {
    const char* label;     // "8M": the kind is "Tile8M", its values "tile_8M_..."
    int32_t pixels;
    uint16_t TGraphicsInfo::*count;
    uint16_t TGraphicsInfo::*start;
    int32_t TEGAGraphReader::*bytes;
    uint8_t flags;
    bool oneChunk;
    bool masked;
};

inline constexpr TTileKindParams kTileKinds[6] = {
    {"8", 8, &TGraphicsInfo::Tile8Count, &TGraphicsInfo::Tile8Start, &TEGAGraphReader::T8S, 0, true, false},
    {"8M", 8, &TGraphicsInfo::Tile8MCount, &TGraphicsInfo::Tile8MStart, &TEGAGraphReader::T8MS, 3, true, true},
    {"16", 16, &TGraphicsInfo::Tile16Count, &TGraphicsInfo::Tile16Start, &TEGAGraphReader::T16S, 0, false, false},
    {"16M", 16, &TGraphicsInfo::Tile16MCount, &TGraphicsInfo::Tile16MStart, &TEGAGraphReader::T16MS, 3, false, true},
    {"32", 32, &TGraphicsInfo::Tile32Count, &TGraphicsInfo::Tile32Start, &TEGAGraphReader::T32S, 0, false, false},
    {"32M", 32, &TGraphicsInfo::Tile32MCount, &TGraphicsInfo::Tile32MStart, &TEGAGraphReader::T32MS, 3, false, true},
};

// The expanded bytes of tile chunk of the kind: all tiles of an 8x8 kind,
// one tile of the others.
inline int64_t TileChunkBytes(const TEGAGraphReader& reader, uint8_t kind) {
    if (kind >= 6) return 0;
    const TTileKindParams& k = kTileKinds[kind];
    const int64_t one = reader.*k.bytes;
    if (!k.oneChunk) return one;
    return reader.info ? one * ((*reader.info).*k.count) : 0;
}
