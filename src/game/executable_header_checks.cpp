#include "game/executable_header_checks.h"

#include "candidates/audio_check.h"
#include "candidates/dictionary_check.h"
#include "candidates/graph_head_check.h"
#include "candidates/maphead_check.h"

namespace {
Status FromVerdict(const CandidateVerdict& v) { return v.Valid ? Status::Ok() : Status::Fail(v.Reason); }
}  // namespace

Status CheckCopiedMaphead(std::span<const uint8_t> maphead, std::span<const uint8_t> mapFile, bool carmackized) {
    return FromVerdict(CheckMapheadBytes(maphead, mapFile, carmackized));
}

Status CheckCopiedGraphHead(std::span<const uint8_t> head, int width, int64_t archiveSize) {
    return FromVerdict(CheckGraphHeadCandidate(head, {0, static_cast<int64_t>(head.size()), width}, archiveSize));
}

Status CheckCopiedDictionary(std::span<const uint8_t> dict) {
    const Outcome<THuffTree> tree = ReadHuffTree(dict, 0);
    if (!tree) return Status::Fail("too short for the 255 nodes of a dictionary");
    return FromVerdict(CheckHuffTreeShape(*tree));
}

Status CheckCopiedAudioHead(std::span<const uint8_t> head, int64_t archiveSize) {
    return FromVerdict(CheckAudioHeadCandidate(head, {0, static_cast<int64_t>(head.size())}, archiveSize));
}

Status CheckCopiedAudioDictionary(std::span<const uint8_t> dict, const TAudioHeader& head,
                                  std::span<const uint8_t> archive) {
    const Outcome<THuffTree> tree = ReadHuffTree(dict, 0);
    if (!tree) return Status::Fail("too short for the 255 nodes of a dictionary");
    return FromVerdict(CheckAudioDictionaryCandidate(*tree, head, archive));
}
