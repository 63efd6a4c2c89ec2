// The plain Huffman decoder, one tree link per bit, kept as the reference the
// fast decoder (maps/huffman.h) must match: the unit tests, the Huffman fuzz
// target and the decoder's benchmark yardstick all use this one. Header
// only, so the fuzz targets take it without the test library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "maps/huffman.h"

// Up to `want` bytes; a link to node 255 stops it. `consumed`, when given,
// receives the input bytes whose bits were used.
inline std::vector<uint8_t> HuffWalkReference(std::span<const uint8_t> in, const THuffTree& tree, size_t want,
                                              size_t* consumed = nullptr) {
    std::vector<uint8_t> out;
    uint16_t node = 254;
    size_t i = 0;
    bool stop = false;
    while (out.size() < want && i < in.size() && !stop) {
        uint8_t b = in[i++];
        for (unsigned mask = 1; mask < 256 && out.size() < want; mask <<= 1) {
            uint16_t v = (b & mask) ? tree.Nodes[node].Bit1 : tree.Nodes[node].Bit0;
            if (v < 256) {
                out.push_back(static_cast<uint8_t>(v));
                node = 254;
            } else if ((v & 0xFF) == 255) {
                stop = true;
                break;
            } else {
                node = v & 0xFF;
            }
        }
    }
    if (consumed) *consumed = i;
    return out;
}
