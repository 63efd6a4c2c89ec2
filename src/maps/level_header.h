// The 38-byte level header of a TED5 map file, little-endian:
//
//   0  3 x s32  plane data offsets in the map file (0 or less: no plane)
//  12  3 x u16  plane data sizes in bytes
//  18  u16      width in tiles
//  20  u16      height in tiles
//  22  16 bytes name, up to the first zero byte
//
// In Huffman-coded map files the header itself is stored Huffman-coded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr size_t kLevelHeaderSize = 38;
constexpr size_t kLevelHeaderFixedPart = 22;  // everything before the name
constexpr size_t kLevelNameSize = 16;

struct TLevelHeader {
    std::array<int32_t, 3> PlaneOffsets{};
    std::array<uint16_t, 3> PlaneSizes{};
    uint16_t Width = 0;
    uint16_t Height = 0;
    // The name field as stored: the name, a zero byte when shorter than 16,
    // and whatever the editor left after it.
    std::array<uint8_t, kLevelNameSize> NameBytes{};
    bool HasName = false;  // false when the header was cut short inside the name

    // The bytes up to the first zero (all 16 if there is none).
    std::string Name() const;
};

// Reads a header from its bytes; false when they end before the name. A
// header cut short inside the name has no name.
bool ParseLevelHeader(std::span<const uint8_t> bytes, TLevelHeader& header);

// The 38 stored bytes of a header.
std::vector<uint8_t> LevelHeaderBytes(const TLevelHeader& header);
