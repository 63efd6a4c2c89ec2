// PNG files from other programs (libpng) and their mapping onto a masked
// EGA table: never a crash, a leak or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "graphics/palettes.h"
#include "image/palette_match.h"
#include "image/png_import.h"

namespace {
// Images of millions of pixels only make runs slow; the unit tests cover the
// size limits. Skip inputs where any IHDR declares more than 2^20 pixels.
bool DeclaresHugeImage(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 12 <= size; ++i) {
        if (std::memcmp(data + i, "IHDR", 4) != 0) continue;
        auto be32 = [&](size_t at) {
            return (uint64_t{data[at]} << 24) | (uint64_t{data[at + 1]} << 16) | (uint64_t{data[at + 2]} << 8) |
                   data[at + 3];
        };
        if (be32(i + 4) * be32(i + 8) > (uint64_t{1} << 20)) return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DeclaresHugeImage(data, size)) return 0;
    const Outcome<TImportedPng> decoded = DecodeImportedPng(std::span<const uint8_t>(data, size));
    if (!decoded) return 0;
    const TImportedPng& image = *decoded;
    const TPalette masked = MaskedPalette(EGAPalette(), 0xFFFFFF, 1);
    const TColorTable table(masked.begin(), masked.end());
    TPaletteMatchOptions options;
    options.Masked = true;
    options.TransparentIndex = 16;
    MatchToPalette(image, table, {}, options);
    options.Nearest = true;
    MatchToPalette(image, table, {}, options);
    return 0;
}
