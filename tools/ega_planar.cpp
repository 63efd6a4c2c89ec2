/*
 * Packs images into planar bytes, one whole plane after another; a run simply joins the finished
 * images.
 */
#include "ega_planar.h"

#include <stdexcept>

std::vector<uint8_t> EncodeEGAPlanar(const DemoImage& image) {
    // A partial last byte would be dropped by the division below, so such widths are refused.
    if (image.Width % 8 != 0) throw std::invalid_argument("EGA planar images are a whole number of bytes wide");
    const int rowBytes = image.Width / 8;
    const int planes = image.Masked() ? 5 : 4;
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(planes) * rowBytes * image.Height);
    for (int plane = 0; plane < planes; ++plane) {
        const bool maskPlane = image.Masked() && plane == 0;
        // For masked images colour bits start at plane 1; the -1 of plane 0 is never used as a
        // shift, since maskPlane selects Transparent instead.
        const int bit = image.Masked() ? plane - 1 : plane;
        for (int y = 0; y < image.Height; ++y)
            for (int b = 0; b < rowBytes; ++b) {
                uint8_t byte = 0;
                for (int i = 0; i < 8; ++i) {
                    const int x = b * 8 + i;
                    // Colour 5 at x = 0 sets 0x80 in planes 0 and 2, or in 1 and 3 when masked.
                    const bool set = maskPlane ? image.Transparent(x, y) : ((image.At(x, y) >> bit) & 1) != 0;
                    if (set) byte |= static_cast<uint8_t>(0x80 >> i);
                }
                out.push_back(byte);
            }
    }
    return out;
}

std::vector<uint8_t> EncodeEGAPlanarRun(const std::vector<DemoImage>& images) {
    std::vector<uint8_t> out;
    for (const DemoImage& image : images) {
        std::vector<uint8_t> one = EncodeEGAPlanar(image);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}
