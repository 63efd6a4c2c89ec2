// Reads PNG files into indexed bitmaps: palette and greyscale images of 1, 2,
// 4 or 8 bits a pixel, interlaced or not. Everything an indexed bitmap cannot
// hold (true colour, alpha channels, 16-bit samples) is refused.
#pragma once

#include <cstdint>
#include <span>

#include "image/bitmap.h"

// Images above this many pixels are refused before anything is allocated.
constexpr int64_t kMaxPngPixels = kMaxBitmapPixels;

// The header fields the decoder needs, from an IHDR chunk.
struct TPngHeader {
    uint32_t Width = 0, Height = 0;
    uint8_t BitDepth = 0, ColorType = 0, Interlace = 0;
};

class TPngLoader : public TBitmapLoader {
public:
    // One PNG from the stream's current position; null when the data is not
    // a PNG this reader decodes, or when no usable IHDR precedes the image
    // data. A file that ends early gives what was decoded so far.
    TBitmapPtr LoadBitmap(TStream& stream) override;
};

// Whether an IHDR describes an image the reader decodes.
bool PngHeaderSupported(const TPngHeader& header);
// Size of the filtered image data (filter-type bytes included) of a header.
int64_t PngFilteredSize(const TPngHeader& header);
// Unfilters and unpacks inflated image data into pixels (Width x Height
// bytes, one sample each). Data shorter than PngFilteredSize reads as zero
// bytes past its end.
void DecodePngPixels(const TPngHeader& header, std::span<const uint8_t> filtered, std::span<uint8_t> pixels);
