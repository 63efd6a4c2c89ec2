// Trying a graphics header candidate: chunk offsets that never decrease
// (sparse entries aside) and end at the archive's size.
#pragma once

#include <cstdint>
#include <span>

#include "candidates/candidate_types.h"
#include "graphics/egahead.h"

// Valid when the candidate lies inside the executable, holds at least two
// entries, starts at 0, never decreases except for sparse entries (all ones)
// and ends with archiveSize. Score is the number of chunks.
TCandidateVerdict CheckGraphHeadCandidate(std::span<const uint8_t> exe, const TGraphHeadCandidate& c,
                                          int64_t archiveSize);

// The header the candidate's bytes load as (the width fixed by the candidate).
TEGAHEADPtr LoadGraphHeadCandidate(std::span<const uint8_t> exe, const TGraphHeadCandidate& c);
