// Trying a map header candidate: its RLEW tag and level offsets must lead to
// level headers inside the map file whose planes lie inside it and decode to
// the level's size without a warning.
#pragma once

#include <cstdint>
#include <span>

#include "candidates/candidate_types.h"
#include "maps/maphead.h"  // kMapheadBytes: the tag and the level offsets

// Checks the map header at `pos` of `exe` against the map file. Levels are
// Carmack + RLEW coded, or RLEW only when `carmackized` is false. Valid when
// every present level's header and planes lie inside the file and at least
// one level decodes cleanly; Score is the number of levels that do.
TCandidateVerdict CheckMapheadCandidate(std::span<const uint8_t> exe, int64_t pos, std::span<const uint8_t> mapFile,
                                        bool carmackized);

// The same for the bytes of a map header itself (tag first).
TCandidateVerdict CheckMapheadBytes(std::span<const uint8_t> maphead, std::span<const uint8_t> mapFile,
                                    bool carmackized);
