// The six tile kinds as data, the one description of them: their name
// ("Tile8M" in messages, "tile_8M_count" and "tile_8M_start" in the log and
// the configuration), the size in pixels, where their count and start live
// in the layout, the decoding flags, whether one chunk holds all tiles (the
// 8x8 kinds) and whether they are masked. Indexed by TileKind; the expanded
// bytes of one tile are the video kind's (video_kinds.h).
#pragma once

#include <cstdint>

#include "graphics/graphics_info.h"
#include "graphics/graphics_layout.h"
#include "graphics/video_kinds.h"

struct TTileKindParams {
    const char* Label;  // "8M": the kind is "Tile8M", its values "tile_8M_..."
    int32_t pixels;
    uint16_t TGraphicsInfo::*count;
    uint16_t TGraphicsInfo::*Start;
    uint8_t flags;
    bool OneChunk;
    bool Masked;
};

inline constexpr TTileKindParams kTileKinds[6] = {
    {"8", 8, &TGraphicsInfo::Tile8Count, &TGraphicsInfo::Tile8Start, 0, true, false},
    {"8M", 8, &TGraphicsInfo::Tile8MCount, &TGraphicsInfo::Tile8MStart, 3, true, true},
    {"16", 16, &TGraphicsInfo::Tile16Count, &TGraphicsInfo::Tile16Start, 0, false, false},
    {"16M", 16, &TGraphicsInfo::Tile16MCount, &TGraphicsInfo::Tile16MStart, 3, false, true},
    {"32", 32, &TGraphicsInfo::Tile32Count, &TGraphicsInfo::Tile32Start, 0, false, false},
    {"32M", 32, &TGraphicsInfo::Tile32MCount, &TGraphicsInfo::Tile32MStart, 3, false, true},
};

// The expanded bytes of one tile of the kind in the video kind.
inline int32_t TileBytes(const TVideoKind& video, uint8_t kind) { return kind < 6 ? video.TileBytes[kind] : 0; }

// The expanded bytes of a tile chunk of the kind: all tiles of an 8x8 kind,
// one tile of the others.
inline int64_t TileChunkBytes(const TVideoKind& video, const TGraphicsInfo* info, uint8_t kind) {
    if (kind >= 6) return 0;
    const TTileKindParams& k = kTileKinds[kind];
    const int64_t one = TileBytes(video, kind);
    if (!k.OneChunk) return one;
    return info ? one * ((*info).*k.count) : 0;
}
