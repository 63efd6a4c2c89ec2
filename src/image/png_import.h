// PNG files from other programs (image editors), read with libpng: every
// colour type, bit depth and interlacing the format allows. Palette images
// keep their indices and palette; all others become 32-bit ARGB pixels
// (grey spread to red, green and blue, 16-bit samples cut to their high
// byte, a tRNS colour made transparent, alpha 255 where the file has none).
// The built-in PNG reader (png_reader.h) stays the one for the program's own
// icon sheets; this one serves the import of edited graphics.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"

// Images above this many pixels, or wider or higher than kMaxImportSide,
// are refused before their pixels are allocated; files above
// kMaxImportFileBytes before they are read.
constexpr int64_t kMaxImportPixels = int64_t{1} << 24;
constexpr uint32_t kMaxImportSide = 1u << 16;
constexpr int64_t kMaxImportFileBytes = int64_t{64} << 20;

struct TImportedPng {
    int32_t Width = 0;
    int32_t Height = 0;
    bool Indexed = false;
    // Palette images: the palette as ARGB (alpha from tRNS, else 255) and
    // one index a pixel, row by row.
    std::vector<uint32_t> Palette;
    std::vector<uint8_t> Indices;
    // Other images: one ARGB value a pixel, row by row.
    std::vector<uint32_t> Argb;

    // The ARGB colour of pixel i in either form (0 for an index past the
    // palette).
    uint32_t ColourAt(size_t i) const;
};

// Decodes a whole PNG file held in memory; the one-line reason when the
// data is not a PNG, is damaged or is too large.
TOutcome<TImportedPng> DecodeImportedPng(std::span<const uint8_t> bytes);

// Reads and decodes the file at path; the reason also says when it cannot be
// read.
TOutcome<TImportedPng> LoadImportedPng(const std::string& path);

// The width and height the PNG file at path declares in its header chunk
// (the first of every PNG file), read without decoding the image; the
// reason when the file cannot be read or does not begin as a PNG.
struct TPngSize {
    int32_t Width = 0;
    int32_t Height = 0;
};
TOutcome<TPngSize> ReadImportedPngSize(const std::string& path);
