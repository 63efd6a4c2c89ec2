// The palette search over arbitrary executable bytes: a position it reports
// must hold a whole run of 6-bit values that begins with the EGA colours.
#include <cstddef>
#include <cstdint>

#include "graphics/palette_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto at = FindVgaPalette(bytes);
    if (!at) return 0;
    if (*at + kVgaPaletteBytes > size) __builtin_trap();
    for (size_t i = 0; i < kVgaPaletteBytes; ++i)
        if (data[*at + i] > 63) __builtin_trap();
    const TPalette p = PaletteFromVgaDac(bytes.subspan(*at, kVgaPaletteBytes));
    const TPalette ega = EGAPalette();
    for (size_t i = 0; i < 16; ++i)
        if (p[i] != ega[i]) __builtin_trap();
    return 0;
}
