// Constants of the PNG file format shared by the reader and the writer.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<uint8_t, 8> kPngSignature = {137, 80, 78, 71, 13, 10, 26, 10};

// A chunk type: four ASCII letters read as one big-endian value.
constexpr uint32_t PngChunkType(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}
