// The encoding side of the two word-level compressions of TED5 map planes
// (see level_codecs.h): RLEW and Carmack, as pure functions over word views.
// Both store the expanded length in bytes as a 16-bit word first, so they
// refuse input of more than 32767 words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/outcome.h"

// The most words an RLEW or Carmack input can have: its length in bytes is
// stored as an unsigned 16-bit word.
constexpr size_t kMaxCodedWords = 0xFFFF / 2;

// RLEW data of `words`: first the expanded length in bytes (2 x words.size()),
// then the code. Runs of 4 or more equal words, and every word equal to the
// tag, become tag, count, value; other words stand as themselves (a run of
// 3 costs the same either way and stays literal, as in the games' files).
TOutcome<std::vector<uint16_t>> RlewCompress(std::span<const uint16_t> words, uint16_t tag);

// The cost of each byte value in the code that stores RLEW data (its code
// length in bits, for a fixed Huffman dictionary).
using TByteCosts = std::array<uint32_t, 256>;

// RLEW data of `words`, like RlewCompress, whose bytes cost the least by
// `costs` (the sum over its little-endian bytes, the length word included).
// Every equal run may be written as literals or as runs of any counts that
// add up to it: each position weighs its literal and the runs of every count
// up to 1024 and of the whole rest of its run, from the end backwards. Ties
// keep the literal, then the longer run.
TOutcome<std::vector<uint16_t>> RlewCompressCheapest(std::span<const uint16_t> words, uint16_t tag,
                                                     const TByteCosts& costs);

struct TCarmackOptions {
    bool NearCopies = true;  // tag 0xA7: count, distance byte back from the write position
    bool FarCopies = true;   // tag 0xA8: count, word index from the start of the buffer
};

// The stored form of one plane: the expanded length in bytes (2 x
// words.size()) as a 16-bit word, then the Carmack code of `words`. Words
// whose high byte is 0xA7 or 0xA8 are escaped (tag with count 0, then the low
// byte). Every copy lies within the words already produced and ends within
// the buffer, so a word-by-word expander produces exactly `words`. The code
// is the shortest there is for these words: every choice of literal, near
// and far copy at every position is weighed (see level_encoders.cpp).
TOutcome<std::vector<uint8_t>> CarmackCompress(std::span<const uint16_t> words, const TCarmackOptions& options = {});

// Little-endian bytes of 16-bit words.
std::vector<uint8_t> WordsToBytes(std::span<const uint16_t> words);
