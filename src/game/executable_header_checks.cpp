/*
 * Hands copied header bytes to the candidate checks and turns each verdict into a status. The
 * reason for a rejection becomes the error text, which the loading step logs when it drops the
 * copy.
 */
#include "game/executable_header_checks.h"

#include "candidates/audio_check.h"
#include "candidates/dictionary_check.h"
#include "candidates/graph_head_check.h"
#include "candidates/maphead_check.h"

namespace {
TStatus FromVerdict(const TCandidateVerdict& v) { return v.Valid ? TStatus::Ok() : TStatus::Fail(v.Reason); }
}  // namespace

TStatus CheckCopiedMaphead(std::span<const uint8_t> maphead, std::span<const uint8_t> mapFile, bool carmackized) {
    return FromVerdict(CheckMapheadBytes(maphead, mapFile, carmackized));
}

TStatus CheckCopiedGraphHead(std::span<const uint8_t> head, int width, int64_t archiveSize) {
    // The candidate starts at 0 and spans the whole span, because the header was already cut out
    // of the executable.
    return FromVerdict(CheckGraphHeadCandidate(head, {0, static_cast<int64_t>(head.size()), width}, archiveSize));
}

TStatus CheckCopiedDictionary(std::span<const uint8_t> dict) {
    // A failed read has to return before the shape check, which dereferences the tree.
    const TOutcome<THuffTree> tree = ReadHuffTree(dict, 0);
    if (!tree) return TStatus::Fail("too short for the 255 nodes of a dictionary");
    return FromVerdict(CheckHuffTreeShape(*tree));
}

TStatus CheckCopiedAudioHead(std::span<const uint8_t> head, int64_t archiveSize) {
    return FromVerdict(CheckAudioHeadCandidate(head, {0, static_cast<int64_t>(head.size())}, archiveSize));
}

TStatus CheckCopiedAudioDictionary(std::span<const uint8_t> dict, const TAudioHeader& head,
                                   std::span<const uint8_t> archive) {
    const TOutcome<THuffTree> tree = ReadHuffTree(dict, 0);
    if (!tree) return TStatus::Fail("too short for the 255 nodes of a dictionary");
    return FromVerdict(CheckAudioDictionaryCandidate(*tree, head, archive));
}
