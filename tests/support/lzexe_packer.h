// A packer writing the LZEXE 0.90 and 0.91 formats, for building packed
// executables in tests: the token coder (literals and both match forms, so
// tests can make any token sequence) and the file around the coded data
// (header, info block, the version's stub, relocation table).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Writes LZEXE compressed data: control words of 16 bits, low bit first,
// each reserved in the byte stream as soon as the previous one is full, so
// data bytes follow the control word that was current when they were coded.
class TTokenWriter {
public:
    TTokenWriter() { Reserve(); }
    TTokenWriter& Bit(int b);
    TTokenWriter& Byte(uint8_t v);
    TTokenWriter& Literal(uint8_t v) { return Bit(1).Byte(v); }
    // Length 2..5, displacement -256..-1.
    TTokenWriter& Short(int length, int displacement);
    // Length 3..9 packed with a displacement -8192..-1.
    TTokenWriter& Long(int length, int displacement);
    // Length 3..256 with a count byte; the count byte 1 codes no copy.
    TTokenWriter& LongCount(int countByte, int displacement);
    TTokenWriter& End() { return LongCount(0, -1); }
    const std::vector<uint8_t>& Data() const { return out_; }

private:
    void Reserve();
    std::vector<uint8_t> out_;
    size_t word_ = 0;
    int bits_ = 0;
};

struct TPackedParts {
    bool V090 = false;
    uint16_t Ip = 14;                                  // entry point within the stub's segment
    uint16_t RelocAt = 0x158;                          // relocation table within the stub's segment
    std::vector<uint8_t> data;                         // compressed data
    std::vector<uint8_t> Relocs = {0x00, 0x01, 0x00};  // 0.91: an empty table
    std::array<uint16_t, 8> Info = {0x100, 0x10, 0x80, 0x20, 0, 0, 0, 0};
    uint16_t MinExtra = 0x40, MaxExtra = 0xFFFF;
};

// The parts of a packed file of each version around the compressed data.
TPackedParts Parts090(std::vector<uint8_t> data);
TPackedParts Parts091(std::vector<uint8_t> data);

// A packed file: 32-byte header (2 paragraphs), the compressed data padded to
// a paragraph, then the stub's segment: info block, stub, relocation table.
std::vector<uint8_t> BuildPacked(const TPackedParts& p);

// A packed 0.91 executable whose load image is `image`, coded as literals:
// unpacked it is a 512-byte header block (no relocations) and the image.
std::vector<uint8_t> PackLzexeLiterals(std::span<const uint8_t> image);
// Where the unpacked form of PackLzexeLiterals puts the image.
constexpr int64_t kPackedImageStart = 512;
