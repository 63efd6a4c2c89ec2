// PNG files as another program writes them, encoded by libpng: the images an
// image editor hands back (true colour, grey, palettes, 16-bit samples,
// interlacing) for the tests of the import of edited graphics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TLibpngImage {
    int Width = 0;
    int Height = 0;
    int ColorType = 6;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int BitDepth = 8;
    bool Interlaced = false;
    // Samples row by row, one value a sample (packed or split into bytes as
    // the bit depth needs by the writer; 16-bit samples as values 0..65535).
    std::vector<uint32_t> Samples;
    std::vector<uint32_t> Palette;  // ARGB, palette images; a tRNS chunk when an alpha is below 255
};

std::vector<uint8_t> LibpngEncode(const TLibpngImage& image);

// An RGBA image of ARGB pixels.
TLibpngImage LibpngRgba(int width, int height, const std::vector<uint32_t>& argb);

// Writes the file; false when it cannot be written.
bool LibpngWriteFile(const std::string& path, const TLibpngImage& image);
