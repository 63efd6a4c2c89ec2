// Plain, word-by-word and bit-by-bit decoders of the level and chunk formats,
// kept as the references that the fast product decoders (and, through round
// trips, the product encoders) must match. All multi-byte values are
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "huff_walk_reference.h"
#include "maps/huffman.h"
#include "maps/huffman_encoder.h"
#include "maps/level_encoders.h"
#include "maps/map_writer.h"

// Carmack code into n words (a zeroed buffer; a copy that does not fit,
// reaches before the start or beyond the end stops it), and RLEW code
// (without its length word) into a zeroed plane of `size` words.
std::vector<uint16_t> CarmackExpandReference(std::span<const uint8_t> code, size_t n);
std::vector<uint16_t> RlewExpandReference(std::span<const uint16_t> code, uint16_t tag, size_t size);

// 16-bit little-endian words of bytes (an odd last byte is dropped).
std::vector<uint16_t> BytesToWords(std::span<const uint8_t> bytes);
