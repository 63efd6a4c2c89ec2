// A page file of arbitrary bytes, then every wall, sprite and sound it names.
#include <cstddef>
#include <cstdint>

#include "pagefile/page_tiles.h"
#include "pagefile/vswap.h"
#include "streams/memory_stream.h"

// Loads the bytes through a memory stream, then asks the one loaded object for its contents by
// number; results are dropped, since only reaching them matters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    const TOutcome<TVSwapPtr> loaded = LoadVSwap(TSource(in));
    if (!loaded) return 0;
    const TVSwapPtr v = *loaded;
    auto table = std::make_shared<TColorTable>(256, 0xFF808080);
    // The <= asks for one page past the count as well; 300 bounds the time per input.
    for (int page = 0; page <= v->ChunksTotal && page < 300; ++page) {
        v->GetWallBitmap(page, table);
        v->GetSpriteBitmap(page, table);
    }
    for (int n = 0; n <= v->SoundCount && n < 300; ++n) v->GetSoundSample(n);
    BuildPageFileTilesets(*v, {});
    // Starts at -1 to try a number below the first sprite.
    for (int s = -1; s <= v->SoundStart - v->SpriteStart && s < 300; ++s) PageFileSpriteTile(*v, s, table);
    return 0;
}
