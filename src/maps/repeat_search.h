// The longest repeat of the words at each position: of all earlier
// positions, the one whose words agree with those from this position on for
// the longest run (which may run into the position itself, as a word-by-word
// copy repeats what it has just written). The Carmack encoder takes its far
// copies from here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct TRepeatSource {
    uint32_t From = 0;    // an earlier position giving the longest repeat
    uint32_t length = 0;  // its length in words (0: the word at i is new)
};

// One entry per word, found through the suffix array of the words in
// O(n log n).
std::vector<TRepeatSource> LongestPreviousRepeats(std::span<const uint16_t> words);
