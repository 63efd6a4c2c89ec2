// A TSX tileset as a user saved it, read for the TileInfo its tile
// properties state: parsed, then read into a small Keen table over the
// unmasked and the masked tiles; every value taken can be written back.
#include <cstddef>
#include <cstdint>

#include "tiled/tile_properties.h"
#include "tiled/tmx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto tileset = ParseTsx(std::span<const uint8_t>(data, size), "fuzz.tsx");
    if (!tileset) return 0;
    for (TTileInfoTiles tiles : {TTileInfoTiles::Unmasked, TTileInfoTiles::Masked}) {
        TTileInfo info;
        info.UnmaskedCount = 8;
        info.MaskedCount = 16;
        for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout))
            (info.*(p.Values)).assign(p.Tiles == TTileInfoTiles::Unmasked ? 8 : 16, 0);
        auto read = ReadTileInfoProperties(*tileset, "fuzz.tsx", tiles, info);
        if (read && !TileInfoBytes(info)) __builtin_trap();
    }
    return 0;
}
