// The sprite encoder over arbitrary 64 x 64 pictures: what it encodes fits a
// page and draws back as the same picture; and the drawing over arbitrary
// shape bytes stays inside them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pagefile/sprite_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> scratch(kSpritePixels, kSpriteTransparent);
    DrawSpriteShape(std::span<const uint8_t>(data, size), scratch);

    // The input's bytes as pixels; short inputs repeat. A byte above 200 is
    // transparent, so that pictures have runs the page can hold.
    if (size == 0) return 0;
    std::vector<uint8_t> pixels(kSpritePixels);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t b = data[i % size];
        pixels[i] = b > 200 ? kSpriteTransparent : b;
    }
    TOutcome<std::vector<uint8_t>> shape = EncodeSpriteShape(pixels);
    if (!shape) return 0;
    if (shape->size() > kPageBytes) std::abort();
    std::vector<uint8_t> drawn(kSpritePixels, kSpriteTransparent);
    DrawSpriteShape(*shape, drawn);
    if (drawn != pixels) std::abort();
    return 0;
}
