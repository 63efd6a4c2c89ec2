// PNG files decoded by libpng, another program's reader, as the yardstick
// of what the product's PNG files hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TLibpngRgbaImage {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Argb;  // row by row
};

// The file as ARGB pixels; none when libpng cannot read it.
std::optional<TLibpngRgbaImage> LibpngReadRgba(const std::string& path);
