// Trying the audio header and dictionary candidates of the scan: a table of
// 4-byte chunk offsets ending at the audio archive's size whose chunks lay
// the archive end to end, and a Huffman dictionary under which the
// archive's leading chunks expand to the lengths they state from exactly
// their stored bytes.
#pragma once

#include <cstdint>
#include <span>

#include "audio/audio_header.h"
#include "candidates/candidate_types.h"
#include "maps/huffman.h"

// The audio chunks a dictionary must expand exactly (the first ones with data).
constexpr int kAudioDictionaryTestChunks = 8;

// Valid when the candidate lies inside the executable, is a whole number of
// entries (at least two, no more than any header holds), starts at 0, ends
// with archiveSize, and its chunks with data (audio/audio_header.h's rule)
// cover the archive without a gap. The offsets need not grow: Keen 4's drop
// once, where the stand-ins of its digitised sounds repeat an offset inside
// a later chunk. Score is the number of chunks.
TCandidateVerdict CheckAudioHeadCandidate(std::span<const uint8_t> exe, const TExeRange& c, int64_t archiveSize);

// The tree's shape, then each of the first kAudioDictionaryTestChunks
// chunks with data must start with a length its code expands to in exactly
// the chunk's stored bytes: one byte more is allowed (the games read a
// code on into the next chunk, and some of Keen Dreams' chunks end a byte
// early), or 4 fewer when they are the "!ID!" mark that closes a run.
TCandidateVerdict CheckAudioDictionaryCandidate(const THuffTree& tree, const TAudioHeader& head,
                                                std::span<const uint8_t> archive);
