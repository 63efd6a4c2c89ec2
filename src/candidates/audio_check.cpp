/*
 * Judges guesses about a game's sound data in two stages: a table of chunk offsets in the
 * executable, then a Huffman tree tried on the archive those offsets divide. The table test
 * compares size, first entry and last entry before it parses the header and adds up the chunk
 * lengths. The tree test takes its chunk bounds from a header that has already been parsed, so the
 * table must pass first. Both answer with a verdict whose Reason is worded to follow the
 * candidate's name in a log line.
 */
#include "candidates/audio_check.h"

#include <algorithm>
#include <string>

#include "audio/layout_detection.h"
#include "candidates/dictionary_check.h"
#include "streams/byte_reader.h"

namespace {
std::string Num(int64_t v) { return std::to_string(v); }

// Whether a chunk's code of `used` bytes fills its `stored` code bytes as the
// games' archives do.
bool FillsChunk(int64_t used, int64_t stored, std::span<const uint8_t> chunk) {
    // A negative count has to go first: with 3 stored bytes, the run mark comparison below would
    // look for 3 - 4 = -1 and could take the failure for a match.
    if (used < 0) return false;
    if (used == stored || used == stored + 1) return true;
    const size_t mark = kAudioRunMark.size();
    // With 100 stored bytes, 100 and 101 pass above, and 96 passes here if the last 4 bytes are
    // the mark. The size test must precede last(), which may not ask for more bytes than the chunk
    // has.
    return used == stored - static_cast<int64_t>(mark) && chunk.size() >= mark &&
           std::ranges::equal(chunk.last(mark), kAudioRunMark);
}
}  // namespace

TCandidateVerdict CheckAudioHeadCandidate(std::span<const uint8_t> exe, const TExeRange& c, int64_t archiveSize) {
    TCandidateVerdict v;
    if (c.Pos < 0 || c.Size <= 0 || c.Pos + c.Size > static_cast<int64_t>(exe.size())) {
        v.Reason = "it lies outside the executable";
        return v;
    }
    // Eight bytes are two entries, the least that bound one chunk. The read of the last entry
    // below relies on this minimum.
    if (c.Size % 4 != 0 || c.Size < 8 || c.Size > static_cast<int64_t>(kMaxAudioHeaderBytes)) {
        v.Reason = "its " + Num(c.Size) + " bytes are no header of 4-byte offsets";
        return v;
    }
    const std::span<const uint8_t> bytes = exe.subspan(static_cast<size_t>(c.Pos), static_cast<size_t>(c.Size));
    TByteReader r(bytes);
    if (r.u32le() != 0) {
        v.Reason = "its first chunk does not start at 0";
        return v;
    }
    // The unsigned entry is compared as a 64-bit value, so a negative archiveSize matches nothing
    // and is refused here.
    if (TByteReader(bytes, bytes.size() - 4).u32le() != archiveSize) {
        v.Reason = "its last entry is not the audio archive's size";
        return v;
    }
    TOutcome<TAudioHeader> head = ParseAudioHeader(bytes, static_cast<uint64_t>(std::max<int64_t>(archiveSize, 0)));
    if (!head) {
        v.Reason = head.error();
        return v;
    }
    // Adding lengths needs no rising offsets: chunks 0 to 40 and 40 to 100 cover an archive of 100
    // bytes in whatever order they stand.
    int64_t covered = 0;
    for (int32_t i = 0; i < head->ChunkCount(); ++i)
        covered += head->End[static_cast<size_t>(i)] - head->Begin[static_cast<size_t>(i)];
    if (covered != archiveSize) {
        v.Reason = "its chunks leave " + Num(archiveSize - covered) + " bytes of the audio archive out";
        return v;
    }
    v.Valid = true;
    v.Score = head->ChunkCount();
    v.Reason = Num(head->ChunkCount()) + " chunks laying the audio archive end to end";
    return v;
}

TCandidateVerdict CheckAudioDictionaryCandidate(const THuffTree& tree, const TAudioHeader& head,
                                                std::span<const uint8_t> archive) {
    TCandidateVerdict v = CheckHuffTreeShape(tree);
    if (!v.Valid) return v;
    // Clears the shape verdict; its Valid flag would otherwise survive into the refusals below.
    v = {};
    int tested = 0;
    for (int32_t c = 0; c < head.ChunkCount() && tested < kAudioDictionaryTestChunks; ++c) {
        if (!head.HasData(c)) continue;
        ++tested;
        const size_t begin = head.Begin[static_cast<size_t>(c)], end = head.End[static_cast<size_t>(c)];
        if (end > archive.size()) {
            v.Reason = "chunk " + Num(c) + " runs past the audio archive's end";
            return v;
        }
        const std::span<const uint8_t> chunk = archive.subspan(begin, end - begin);
        TByteReader in(chunk);
        const int32_t length = in.s32le();
        if (!in.ok() || length < 0) {
            v.Reason = "chunk " + Num(c) + " states no length";
            return v;
        }
        // The decoder gets the archive to its end, not just the chunk, so a code that runs one
        // byte into the next chunk can still be measured.
        const int64_t used = HuffCodedSize(archive.subspan(begin + 4), tree, length);
        if (!FillsChunk(used, static_cast<int64_t>(chunk.size()) - 4, chunk)) {
            v.Reason = "chunk " + Num(c) + " does not expand to the length it states in its stored bytes";
            return v;
        }
    }
    if (tested == 0) {
        v.Reason = "the audio archive has no chunk to test it with";
        return v;
    }
    v.Valid = true;
    v.Score = tested;
    v.Reason = Num(tested) + " chunks expand to their stated lengths in their stored bytes";
    return v;
}
