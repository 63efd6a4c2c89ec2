/*
 * Checks a chunk offset table found in the executable against the graphics archive's size, and
 * loads it in the form the decoders use. Both functions share one range test, so a candidate that
 * passes the check is also within range for loading.
 */
#include "candidates/graph_head_check.h"

#include <string>

#include "streams/byte_reader.h"
#include "streams/memory_stream.h"

namespace {
// The width test comes before any division by Width, and the range test before any slice of the
// executable.
bool Inside(std::span<const uint8_t> exe, const TGraphHeadCandidate& c) {
    return (c.Width == 3 || c.Width == 4) && c.Start >= 0 && c.Size > 0 &&
           c.Start + c.Size <= static_cast<int64_t>(exe.size());
}
}  // namespace

TCandidateVerdict CheckGraphHeadCandidate(std::span<const uint8_t> exe, const TGraphHeadCandidate& c,
                                          int64_t archiveSize) {
    TCandidateVerdict v;
    if (!Inside(exe, c)) {
        v.Reason = "it lies outside the executable";
        return v;
    }
    const int64_t entries = c.Size / c.Width;
    if (entries < 2) {
        v.Reason = "it holds fewer than two entries";
        return v;
    }
    const uint32_t sparse = c.Width == 3 ? 0xFFFFFFu : 0xFFFFFFFFu;
    TByteReader r(exe.subspan(static_cast<size_t>(c.Start), static_cast<size_t>(entries * c.Width)));
    // -1 means that no entry other than a sparse one has been seen. The first real entry must be
    // 0, and a table of sparse entries alone keeps -1, which matches no archive size.
    int64_t last = -1;
    for (int64_t i = 0; i < entries; ++i) {
        const uint32_t e = c.Width == 3 ? r.u24le() : r.u32le();
        if (e == sparse) continue;
        if (last < 0 && e != 0) {
            v.Reason = "its first chunk does not start at 0";
            return v;
        }
        if (static_cast<int64_t>(e) < last) {
            v.Reason = "entry " + std::to_string(i) + " lies before the one preceding it";
            return v;
        }
        last = e;
    }
    if (last != archiveSize) {
        v.Reason = "its last entry is not the archive's size";
        return v;
    }
    v.Valid = true;
    // The final entry is an end, not a chunk: 100 entries make 99 chunks.
    v.Score = static_cast<int>(entries - 1);
    v.Reason = std::to_string(entries - 1) + " chunks in order, ending at the archive's size";
    return v;
}

TEGAHEADPtr LoadGraphHeadCandidate(std::span<const uint8_t> exe, const TGraphHeadCandidate& c) {
    if (!Inside(exe, c)) return nullptr;
    auto bytes = CreateMemoryStream(static_cast<int32_t>(c.Size));
    bytes->Write(exe.data() + c.Start, c.Size);
    // Writing leaves the stream at its end, so it has to be rewound before the header is read.
    bytes->Seek(0);
    return LoadEGAHead(TSource(*bytes), c.Width == 4 ? kEgaHeadFourBytes : kEgaHeadThreeBytes);
}
