// A page file of arbitrary bytes rebuilt with a wall, a sprite and a sound
// replaced: the rebuild refuses or gives a file whose replaced pages and
// sound read back as given and whose other pages keep their bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pagefile/sprite_shape.h"
#include "pagefile/vswap_writer.h"
#include "streams/memory_stream.h"

namespace {
TVSwapPtr Parse(const uint8_t* data, size_t size) {
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    TOutcome<TVSwapPtr> loaded = LoadVSwap(TSource(in));
    return loaded ? *loaded : nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    TVSwapPtr v = Parse(data, size);
    if (!v || v->ChunksTotal == 0) return 0;
    TPageFileChanges changes;
    if (v->SpriteStart > 0) changes.Pages[0] = std::vector<uint8_t>(kPageBytes, 0x5A);
    // A sprite of a few runs a column, well inside a page.
    std::vector<uint8_t> pixels(kSpritePixels, kSpriteTransparent);
    for (size_t i = 0; i < pixels.size(); ++i)
        if (i % 64 > 10 && i % 64 < 40 && (i / 64) % 8 < 5) pixels[i] = static_cast<uint8_t>(i);
    TOutcome<std::vector<uint8_t>> sprite = EncodeSpriteShape(pixels);
    if (!sprite) std::abort();
    if (v->SoundStart > v->SpriteStart) changes.Pages[v->SpriteStart] = std::move(*sprite);
    if (v->SoundCount > 0) changes.Sounds[0] = std::vector<uint8_t>(5000, 0x42);

    const std::span<const uint8_t> file(data, size);
    TOutcome<std::vector<uint8_t>> out = RebuildVSwap(file, *v, changes);
    if (!out) return 0;
    TVSwapPtr r = Parse(out->data(), out->size());
    if (!r) std::abort();
    for (const auto& [page, bytes] : changes.Pages) {
        const std::span<const uint8_t> now = r->PageBytes(page);
        if (!std::equal(now.begin(), now.end(), bytes.begin(), bytes.end())) std::abort();
    }
    if (!changes.Sounds.empty()) {
        TAudioSamplePtr s = r->GetSoundSample(0);
        if (!s || s->Samples != changes.Sounds[0]) std::abort();
    }
    const int pictures = std::min<int>(v->SoundStart, v->ChunksTotal - 1);
    for (int page = 0; page < pictures; ++page) {
        if (changes.Pages.count(page)) continue;
        const std::span<const uint8_t> before = v->PageBytes(page), after = r->PageBytes(page);
        if (!before.empty() && !std::equal(before.begin(), before.end(), after.begin(), after.end())) std::abort();
    }
    return 0;
}
