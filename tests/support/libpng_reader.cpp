/*
 * Decodes a PNG through libpng's simplified interface, which converts whatever colour type and
 * depth the file has to 8-bit RGBA, then repacks the pixels as ARGB.
 */
#include "libpng_reader.h"

#include <png.h>

#include "test_support.h"

std::optional<TLibpngRgbaImage> LibpngReadRgba(const std::string& path) {
    const std::vector<uint8_t> file = ReadFileBytes(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    TLibpngRgbaImage out;
    out.Width = static_cast<int>(image.width);
    out.Height = static_cast<int>(image.height);
    // The bytes come as R, G, B, A: 11 22 33 FF becomes 0xFF112233.
    for (size_t i = 0; i + 4 <= rgba.size(); i += 4)
        out.Argb.push_back(uint32_t{rgba[i + 3]} << 24 | uint32_t{rgba[i]} << 16 | uint32_t{rgba[i + 1]} << 8 |
                           rgba[i + 2]);
    return out;
}
