/*
 * Builds the default ARGB tables and derives masked or resized tables from a given one. Colours
 * are put together as unsigned values and stored as the signed entries of TPalette. Each function
 * returns a new table and leaves its input as it was.
 */
#include "graphics/palettes.h"

#include <algorithm>

namespace {
int32_t Argb(uint32_t v) { return static_cast<int32_t>(v); }
}  // namespace

TPalette EGAPalette() {
    static constexpr uint32_t kColours[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                                              0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                                              0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
    TPalette p;
    for (uint32_t c : kColours) p.push_back(Argb(c));
    return p;
}

TPalette CGAPalette() { return {Argb(0xFF000000), Argb(0xFF55FFFF), Argb(0xFFFF55FF), Argb(0xFFFFFFFF)}; }

TPalette VGAPalette() {
    TPalette p(256);
    for (uint32_t i = 0; i < 256; ++i) p[i] = Argb(0xFF000000u | (i << 16) | (i << 8) | i);
    return p;
}

TPalette MaskedPalette(const TPalette& palette, uint32_t blendColor, int maskBits) {
    // The copy count is taken as a byte, as the table builders of the
    // decoders do; the decoders only pass 1 and 2 mask bits.
    size_t copies = static_cast<uint8_t>(1u << std::clamp(maskBits, 0, 8));
    // 8 or more mask bits give 256, which becomes 0 as a byte, so the result is empty.
    if (copies == 0) return {};
    size_t n = palette.size();
    TPalette out(n * copies);
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = static_cast<uint32_t>(palette[i]);
        out[i] = Argb(c | 0xFF000000u);
        // Alpha stays 0 because only the three colour bytes are blended: 0xAA with 0xFF gives (170
        // + 255) / 2 = 212.
        uint32_t blended = 0;
        for (int shift : {0, 8, 16}) {
            uint32_t a = (c >> shift) & 0xFF, b = (blendColor >> shift) & 0xFF;
            blended |= ((a + b) / 2) << shift;
        }
        // With 16 colours and one mask bit, colour 3 has its transparent copy at 19.
        for (size_t j = 1; j < copies; ++j) out[i + j * n] = Argb(blended);
    }
    return out;
}

std::vector<uint32_t> PaletteEntries(const TPalette& palette, size_t n) {
    // The 0 fill is transparent black, as its alpha byte is 0 too.
    std::vector<uint32_t> out(n, 0);
    for (size_t i = 0; i < n && i < palette.size(); ++i) out[i] = static_cast<uint32_t>(palette[i]);
    return out;
}
