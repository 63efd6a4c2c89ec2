// The graphics archive header (xGAHEAD): nothing but the byte offset of every
// chunk, 3 or 4 bytes each, little-endian, no count and no signature. An
// entry of all ones marks a chunk that does not exist (sparse); the last
// entry is the end of the coded data, not a chunk.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/stream.h"
#include "base/outcome.h"

class TEGAHEAD {
public:
    int32_t EntryCount = 0;
    // Offset of each chunk; -1 for a sparse one.
    std::vector<int32_t> Offsets;
    // Compressed bytes of each chunk: the distance to the next non-negative
    // offset; 0 for sparse chunks and for the last non-negative entry.
    std::vector<int32_t> Sizes;

    // The size of chunk `index`, or 0 for a number outside the header.
    int32_t SizeOf(int64_t index) const {
        return index >= 0 && index < static_cast<int64_t>(Sizes.size()) ? Sizes[static_cast<size_t>(index)] : 0;
    }
};

using TEGAHEADPtr = std::shared_ptr<TEGAHEAD>;

// Entry widths for LoadEGAHead's offsetWidth.
enum : uint8_t { kEgaHeadDetect = 0, kEgaHeadFourBytes = 1, kEgaHeadThreeBytes = 2 };

// offsetWidth 0 detects the entry width from the source's size, 1 reads
// 4-byte entries, anything else 3-byte entries. Fails when the source cannot
// be opened, or with "ERROR: EGAHEAD has illegal file size!" (the text the
// programs show) when no width fits its size; asks nobody anything.
TOutcome<TEGAHEADPtr> ReadEGAHead(const TSource& source, uint8_t offsetWidth);
// The same, null on failure: for trial decodes and tools that take a header
// they cannot read as none.
TEGAHEADPtr LoadEGAHead(const TSource& source, uint8_t offsetWidth);
