// Searches of a game executable for embedded data files. Each search writes
// candidate positions to the log for the user to turn into configuration;
// none is certain. All of them look only at the bytes from 100000 on (the
// data segment of the executables concerned lies there) and ignore
// executables of 100000 bytes or fewer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/stream.h"

constexpr int64_t kScanStart = 100000;

// A header of offsets a search reports: where it starts and its bytes.
struct TOffsetHeaderFinding {
    int64_t Start = 0;
    int64_t Size = 0;
};

// Each search also hands the candidates it lists in the log, in order, to
// `found` when one is given.

// A header of 3-byte offsets whose last entry is the graphics file's size.
void FindGraphHeader3(const TSource& exe, int64_t size, std::vector<TOffsetHeaderFinding>* found = nullptr);
// The same with 4-byte offsets (the layout of Keen Dreams).
void FindGraphHeader4(const TSource& exe, int64_t size, std::vector<TOffsetHeaderFinding>* found = nullptr);
// An audio header of 4-byte offsets ending with the audio file's size.
void FindAudioHeader(const TSource& exe, int64_t size, std::vector<TOffsetHeaderFinding>* found = nullptr);
// The RLEW tag 0xABCD that begins a map header (the tag's position).
void FindMaphead(const TSource& exe, std::vector<int64_t>* found = nullptr);
// A 1020-byte Huffman dictionary: 255 nodes of two links below 512, the last
// link being 0x01FD (node 253). Positions are the dictionary's first byte.
void FindDictionary(const TSource& exe, std::vector<int64_t>* found = nullptr);
