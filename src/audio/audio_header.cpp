/*
 * Turns the header's raw bytes into offsets plus a begin and end for each chunk, and writes
 * offsets back to bytes. Parsing first collects the starts of the chunks that hold data, since a
 * chunk's end can depend on one listed anywhere in the header. Writing uses Offsets alone, so a
 * change to Begin or End is not saved.
 */
#include "audio/audio_header.h"

#include <algorithm>
#include <string>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

TOutcome<TAudioHeader> ParseAudioHeader(std::span<const uint8_t> bytes, uint64_t archiveSize) {
    using TResult = TOutcome<TAudioHeader>;
    if (bytes.size() > kMaxAudioHeaderBytes)
        return TResult::Fail("the audio header has " + std::to_string(bytes.size()) + " bytes, more than any game's");
    if (bytes.size() < 8 || bytes.size() % 4 != 0)
        return TResult::Fail("the audio header has " + std::to_string(bytes.size()) +
                             " bytes, not a whole number of 4-byte offsets");
    TAudioHeader header;
    header.Offsets.reserve(bytes.size() / 4);
    TByteReader in(bytes);
    while (in.remaining() >= 4) header.Offsets.push_back(in.u32le());

    const size_t count = header.Offsets.size() - 1;
    const auto holds = [&](size_t i) {
        return header.Offsets[i] < header.Offsets[i + 1] && header.Offsets[i] < archiveSize;
    };
    // The starts of the chunks that hold data, in file order.
    std::vector<uint32_t> starts;
    for (size_t i = 0; i < count; ++i)
        if (holds(i)) starts.push_back(header.Offsets[i]);
    std::sort(starts.begin(), starts.end());
    header.Begin.assign(count, 0);
    header.End.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        if (!holds(i)) continue;
        const uint32_t begin = header.Offsets[i];
        uint64_t end = std::min<uint64_t>(header.Offsets[i + 1], archiveSize);
        // upper_bound finds the first start strictly above begin, so chunks that share a start do
        // not cut each other to nothing. With offsets 0, 50, 20, 30 and an archive of 40 bytes,
        // chunk 0 ends at 20, chunk 1 is empty and chunk 2 runs from 20 to 30.
        if (auto next = std::upper_bound(starts.begin(), starts.end(), begin); next != starts.end())
            end = std::min<uint64_t>(end, *next);
        header.Begin[i] = begin;
        // The cast loses nothing: end is at most Offsets[i + 1], a 32-bit value.
        header.End[i] = static_cast<uint32_t>(end);
    }
    return header;
}

std::vector<uint8_t> AudioHeaderBytes(const TAudioHeader& header) {
    TByteWriter out;
    out.reserve(header.Offsets.size() * 4);
    for (uint32_t offset : header.Offsets) out.u32le(offset);
    return out.take();
}
