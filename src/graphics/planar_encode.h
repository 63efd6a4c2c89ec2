// The inverse of DecodePlanar: one byte a pixel back into the layout of the
// video mode, as the archive stores pictures, sprites and tiles.
//
//  EGA: bit k of each index into colour plane k; masked data starts with the
//       mask plane, taken from bit 4 (set = transparent).
//  CGA: bits 0-1 into the colour block; masked data starts with the mask
//       block, taken from bits 2-3.
//  VGA: the index byte into plane x mod 4. The VGA layout has no mask; the
//       bytes after the colour planes of a masked VGA chunk are the caller's.
//
// For every shape, DecodePlanar(EncodePlanar(pixels)) gives the pixels back
// (indices within the layout's range), and EncodePlanar of decoded whole
// data gives its bytes back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/planar.h"

// LayoutBytes(shape) bytes from PixelWidth(shape) x height pixels, row by
// row. Empty when the pixel count does not match the shape. With dropMask
// the mask plane is written clear (every pixel opaque). A VGA row width that
// is not a multiple of 4 pads its last column group with 0.
std::vector<uint8_t> EncodePlanar(const TPlanarShape& shape, std::span<const uint8_t> pixels);
