// Images of millions of pixels only make fuzz runs slow; the unit tests cover
// the size limits. A PNG target skips inputs in which any IHDR declares more
// pixels than it can take quickly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline bool DeclaresHugeImage(const uint8_t* data, size_t size, uint64_t most_pixels) {
    for (size_t i = 0; i + 12 <= size; ++i) {
        if (std::memcmp(data + i, "IHDR", 4) != 0) continue;
        auto be32 = [&](size_t at) {
            return (uint64_t{data[at]} << 24) | (uint64_t{data[at + 1]} << 16) | (uint64_t{data[at + 2]} << 8) |
                   data[at + 3];
        };
        if (be32(i + 4) * be32(i + 8) > most_pixels) return true;
    }
    return false;
}
