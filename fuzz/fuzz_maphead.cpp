// LoadMaphead and LoadTileInfo over arbitrary bytes; the first two bytes
// choose the TileInfo counts, the third's low bit whether the game places
// no masked tiles. TileInfo written back unchanged is its bytes.
#include <cstddef>
#include <cstdint>

#include "config/log.h"
#include "maps/maphead.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (LogRestartForTests("/dev/null"), true);
    (void)quiet;
    TDynamicMemoryStream in;
    in.Write(data, static_cast<int64_t>(size));
    in.Seek(0);
    static_cast<void>(LoadMaphead(TSource(in)));
    uint16_t unmasked = size > 0 ? data[0] * 8 : 0, masked = size > 1 ? data[1] * 8 : 0;
    in.Seek(0);
    // Read and written again unchanged, TileInfo gives back its bytes.
    const bool wallsOnly = size > 2 && (data[2] & 1);
    if (TOutcome<TTileInfoPtr> info = LoadTileInfo(TSource(in), unmasked, masked, wallsOnly)) {
        auto bytes = TileInfoBytes(**info);
        if (!bytes || *bytes != std::vector<uint8_t>(data, data + size)) __builtin_trap();
    }
    return 0;
}
