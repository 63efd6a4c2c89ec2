// The inverse of the font decoder: glyphs back into a font chunk as the
// archive stores it (height, 256 glyph offsets, 256 widths, then each
// glyph's rows padded to whole bytes) in one of the three glyph encodings.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/font.h"

struct TFontGlyph {
    uint8_t Width = 0;
    // Width x height values, row by row: EGA 0 or set, CGA a 2-bit colour,
    // VGA the stored byte (0 black, anything else white).
    std::vector<uint8_t> Pixels;
};

// The expanded chunk; glyph data follows in glyph order, a glyph of width 0
// has none (its offset is where the next glyph starts). Empty for an
// encoding other than GlyphCGA, GlyphEGA and GlyphVGA, for a glyph whose
// pixels do not match its width and the height, and for a chunk too long for
// its 16-bit offsets.
std::vector<uint8_t> EncodeFontChunk(uint16_t height, const std::array<TFontGlyph, 256>& glyphs, uint8_t kind);
