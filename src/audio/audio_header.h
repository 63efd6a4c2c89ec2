// The audio archive's header: nothing but the byte offset of every chunk, 4
// bytes each, little-endian, no count and no signature. Entry i is where
// chunk i starts; the last entry is the end of the chunks (the archive's
// size as shipped). The games take a chunk's size as the next entry minus
// its own, so a chunk whose entry is not below the next one holds nothing.
//
// The shipped headers need that reading: the entries of the digitised-sound
// placeholders (never loaded) repeat one offset that may lie inside another
// chunk (Keen 4) or past the archive's end (Keen Dreams), and chunks need
// not be stored in header order (Keen 4's music lies between its AdLib
// sounds and those placeholders). So a chunk's stored bytes end at the next
// entry, or earlier at the start of another chunk that holds data, or at
// the archive's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/outcome.h"

// The largest header read: 65536 entries (the games have a few hundred).
constexpr size_t kMaxAudioHeaderBytes = size_t{4} << 16;

struct TAudioHeader {
    std::vector<uint32_t> Offsets;  // ChunkCount() + 1 entries, as stored
    // Each chunk's stored bytes within the archive, by the rule above;
    // Begin == End for a chunk that holds nothing.
    std::vector<uint32_t> Begin, End;

    int32_t ChunkCount() const { return static_cast<int32_t>(Begin.size()); }
    bool HasData(int32_t chunk) const { return End[static_cast<size_t>(chunk)] > Begin[static_cast<size_t>(chunk)]; }
};

// Fails when the size is not a whole number of entries (at least two) or
// the header is larger than kMaxAudioHeaderBytes.
TOutcome<TAudioHeader> ParseAudioHeader(std::span<const uint8_t> bytes, uint64_t archiveSize);

// The header file of the given offsets.
std::vector<uint8_t> AudioHeaderBytes(const TAudioHeader& header);
