// The static Huffman code of the games' graphics chunks and Huffman-coded
// levels. The dictionary is 255 nodes of two 16-bit links (1020 bytes, node 0
// first); node 254 is the root. A link below 256 is a leaf (the byte itself);
// 256 or more leads to the node given by its low byte. Code bits are taken
// least significant bit first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/outcome.h"
#include "platform/stream.h"

struct THuffNode {
    uint16_t Bit0 = 0;
    uint16_t Bit1 = 0;
};

struct THuffTree {
    std::array<THuffNode, 255> Nodes{};
};

using THuffTreePtr = std::shared_ptr<THuffTree>;

// All 255 nodes, or why there are none: "<location>: cannot be opened", or,
// for a source shorter than the 1020 bytes of the nodes, "<location>: ends
// after n of its 1020 bytes" (the location "the Huffman dictionary" for an
// unnamed stream).
TOutcome<THuffTreePtr> LoadHuffTree(const TSource& source);
// The 255 nodes from the first 1020 bytes; fails when fewer are given.
TOutcome<THuffTree> ParseHuffTree(std::span<const uint8_t> bytes);

// Expands coded bytes from source into destination: `length` bytes, or, with
// length -1, as many as the signed 32-bit little-endian value that starts the
// source says. Stops early, without error, when the source ends.
void HuffDecompress(const TSource& source, const TSource& destination, const THuffTree& tree, int32_t length);

// Decodes without writing: -1 when `expected` bytes (or, with -1, the length
// that starts the chunk, which then counts 4 of the stored bytes) cannot be
// produced from `stored` bytes, else the stored bytes left unused (0 for an
// exact fit). 0 when the source is null or at its end. The source is left
// after the last byte read.
int32_t HuffCheckSize(TStream* source, int32_t stored, const THuffTree& tree, int32_t expected);

// Span form of the expansion for decoders working on byte views: decodes from
// `in` into `out` until out is full or in runs out; returns the bytes produced.
// `consumed`, when given, receives the number of input bytes whose bits were
// used (the last one perhaps partly).
size_t HuffExpand(std::span<const uint8_t> in, std::span<uint8_t> out, const THuffTree& tree,
                  size_t* consumed = nullptr);

// Counting without decoding, for the many size questions layout detection
// asks of one archive's chunks. The coded bytes of `in` that decode to
// `want` bytes (the last of them perhaps used in part), or -1 when the input
// ends or a stop link comes first; 0 for want 0 or less.
int64_t HuffCodedSize(std::span<const uint8_t> in, const THuffTree& tree, int64_t want);
// The bytes decoded after each whole byte of `in`: in.size() + 1 counts, the
// first 0; after a stop link the count stays.
std::vector<int32_t> HuffCountsPerByte(std::span<const uint8_t> in, const THuffTree& tree);
