// The drawing layer's default font: a 5 × 9 bitmap font (capitals 7 rows
// high, two rows of descenders) in cells of 6 × 11 pixels, legible at scale 1
// and drawn the same way by every drawing layer.
#pragma once

#include <cstdint>

constexpr int kFontGlyphWidth = 5;
constexpr int kFontGlyphHeight = 9;
// Advance from one character to the next, and from one line to the next.
constexpr int kFontCellWidth = 6;
constexpr int kFontCellHeight = 11;

// kFontGlyphHeight rows of the character's glyph; bit 4 of a row is its
// leftmost pixel. A character without a glyph gives a hollow box.
const uint8_t* FontGlyph(unsigned char c);
