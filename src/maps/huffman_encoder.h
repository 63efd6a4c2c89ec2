// The encoding side of the static Huffman code (see huffman.h): building a
// dictionary for some data, the dictionary file, and coding bytes with a
// given dictionary so that HuffDecompress / HuffExpand give them back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/outcome.h"
#include "maps/huffman.h"

// A dictionary in which every byte value 0..255 has a code, shorter for the
// bytes frequent in `sample` (which may be empty). The 255 inner nodes are
// numbered in order of creation, so the last one, the root, is node 254.
THuffTree BuildHuffTree(std::span<const uint8_t> sample);

// The 1020-byte dictionary file of a tree (node 0 first, Bit0 then Bit1).
std::vector<uint8_t> HuffTreeBytes(const THuffTree& tree);

// The code of every byte value a dictionary can produce, found once and used
// for any number of inputs. A byte's code is the shortest walk from the root
// to a leaf holding it; links to node 255 (no such node) are not followed,
// as the decoder stops at them. Codes are at most 255 bits long.
class THuffEncoder {
public:
    explicit THuffEncoder(const THuffTree& tree);

    bool HasCode(uint8_t byte) const { return codes_[byte].length > 0; }
    // The length in bits of a byte's code, 0 when it has none.
    unsigned CodeLength(uint8_t byte) const { return codes_[byte].length; }
    // The first byte value of `data` without a code, or -1 when all have one.
    int FirstUncoded(std::span<const uint8_t> data) const;
    // Code bits of `data`, least significant bit of each byte first, the last
    // byte padded with zero bits. Fails naming the first byte value that has
    // no code in the dictionary.
    TOutcome<std::vector<uint8_t>> Compress(std::span<const uint8_t> data) const;

private:
    struct TCode {
        std::array<uint64_t, 4> Bits{};  // bit i of the code at bit i % 64 of bits[i / 64]
        uint16_t length = 0;
    };
    std::array<TCode, 256> codes_{};
};

// One-off forms of THuffEncoder::Compress.
TOutcome<std::vector<uint8_t>> HuffCompress(std::span<const uint8_t> data, const THuffTree& tree);
// A graphics-style chunk: the signed 32-bit expanded length, then the code.
TOutcome<std::vector<uint8_t>> HuffCompressChunk(std::span<const uint8_t> data, const THuffTree& tree);
