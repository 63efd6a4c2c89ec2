// The six tile kinds as data: size in pixels, where their count and start
// live in the layout, the reader field that gives the expanded bytes of one
// tile, the decoding flags, and whether one chunk holds all tiles.
#pragma once

#include <cstdint>

#include "graphics/graph_reader.h"

struct TTileKindParams {
    int32_t pixels;
    uint16_t TGraphicsInfo::*count;
    uint16_t TGraphicsInfo::*start;
    int32_t TEGAGraphReader::*bytes;
    uint8_t flags;
    bool oneChunk;
    bool masked;
};

inline constexpr TTileKindParams kTileKinds[6] = {
    {8, &TGraphicsInfo::Tile8Count, &TGraphicsInfo::Tile8Start, &TEGAGraphReader::T8S, 0, true, false},
    {8, &TGraphicsInfo::Tile8MCount, &TGraphicsInfo::Tile8MStart, &TEGAGraphReader::T8MS, 3, true, true},
    {16, &TGraphicsInfo::Tile16Count, &TGraphicsInfo::Tile16Start, &TEGAGraphReader::T16S, 0, false, false},
    {16, &TGraphicsInfo::Tile16MCount, &TGraphicsInfo::Tile16MStart, &TEGAGraphReader::T16MS, 3, false, true},
    {32, &TGraphicsInfo::Tile32Count, &TGraphicsInfo::Tile32Start, &TEGAGraphReader::T32S, 0, false, false},
    {32, &TGraphicsInfo::Tile32MCount, &TGraphicsInfo::Tile32MStart, &TEGAGraphReader::T32MS, 3, false, true},
};
