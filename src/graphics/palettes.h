// Default colour tables of the three video kinds and the extension of a
// table by transparent entries for masked graphics. Colours are ARGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using TPalette = std::vector<int32_t>;

// The 16 colours of the EGA text palette.
TPalette EGAPalette();
// Black, light cyan, light magenta, white.
TPalette CGAPalette();
// A grey ramp: entry i is opaque with red = green = blue = i.
TPalette VGAPalette();

// n × 2^maskBits entries: the n colours made opaque, followed by
// 2^maskBits - 1 copies of the colours blended half-way with blendColor and
// fully transparent. A mask value of m selects copy m, so every non-zero
// mask value gives a transparent pixel.
TPalette MaskedPalette(const TPalette& palette, uint32_t blendColor, int maskBits);

// The first n entries of the palette as a colour table; missing entries are 0.
std::vector<uint32_t> PaletteEntries(const TPalette& palette, size_t n);
