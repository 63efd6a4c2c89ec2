// PNG files from other programs (libpng) and their mapping onto a masked
// EGA table: never a crash, a leak or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/palettes.h"
#include "image/palette_match.h"
#include "image/png_import.h"

#include "fuzz_png_size_guard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DeclaresHugeImage(data, size, uint64_t{1} << 20)) return 0;
    const TOutcome<TImportedPng> decoded = DecodeImportedPng(std::span<const uint8_t>(data, size));
    if (!decoded) return 0;
    const TImportedPng& image = *decoded;
    const TPalette masked = MaskedPalette(EGAPalette(), 0xFFFFFF, 1);
    const TColorTable table(masked.begin(), masked.end());
    TPaletteMatchOptions options;
    options.Masked = true;
    options.TransparentIndex = 16;
    (void)MatchToPalette(image, table, {}, options);
    options.Nearest = true;
    (void)MatchToPalette(image, table, {}, options);
    return 0;
}
