// Pixel layouts of the three video modes, decoded into one byte a pixel.
// Each decoder reads a byte view that may be shorter than the layout needs
// (a short chunk): the pixels whose bytes are missing stay as they were.
// Each returns how many bytes of the view it consumed.
//
//  EGA: whole bit planes of H rows of R bytes, bit 7 leftmost. Unmasked data
//       has 4 planes giving bits 0-3 of the index; masked data starts with a
//       mask plane that gives bit 4.
//  CGA: blocks of H rows of R bytes, 4 pixels a byte (bits 7-6 leftmost).
//       Masked data starts with a mask block whose values give bits 2-3.
//  VGA: 4 byte planes; plane p holds columns p, p + 4, ... of every row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class TVideoLayout { EGA, CGA, VGA };

struct TPlanarShape {
    TVideoLayout Layout = TVideoLayout::EGA;
    int RowWidth = 0;  // R: EGA bytes of a plane row, CGA bytes of a row, VGA pixels
    int height = 0;    // H: pixel rows
    bool Masked = false;
    bool DropMask = false;  // read the mask but leave it out of the pixels
};

// Pixels of one row and the bytes the layout occupies (0 for sizes below 0).
int64_t PixelWidth(const TPlanarShape& shape);
int64_t LayoutBytes(const TPlanarShape& shape);

// Decodes into pixels (PixelWidth × height bytes, zero-initialised by the
// caller: values are ORed in).
size_t DecodePlanar(const TPlanarShape& shape, std::span<const uint8_t> data, uint8_t* pixels);
