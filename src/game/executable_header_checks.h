// Whether the bytes copied out of an identified executable at its game
// section's positions are the headers they are taken for. A section whose
// positions were never checked against the game (or that belongs to another
// release of the same size) copies whatever lies there; these checks tell
// such a copy from the header before anything is decoded with it, so that
// the game is not opened with nonsense but offered the executable scan.
#pragma once

#include <cstdint>
#include <span>

#include "audio/audio_header.h"
#include "base/outcome.h"

// A map header: its level offsets lead to levels of the map file (Carmack +
// RLEW coded, or RLEW only when carmackized is false) and at least one of
// them decodes without a warning.
TStatus CheckCopiedMaphead(std::span<const uint8_t> maphead, std::span<const uint8_t> mapFile, bool carmackized);

// A graphics header of `width`-byte entries (3 or 4): it starts at 0, never
// goes back but for sparse entries and ends at the archive's size.
TStatus CheckCopiedGraphHead(std::span<const uint8_t> head, int width, int64_t archiveSize);

// A dictionary: 255 nodes forming one tree from the root (node 254).
TStatus CheckCopiedDictionary(std::span<const uint8_t> dict);

// An audio header: 4-byte offsets from 0 to the audio archive's size whose
// chunks lay the archive end to end.
TStatus CheckCopiedAudioHead(std::span<const uint8_t> head, int64_t archiveSize);

// An audio dictionary: one tree under which the archive's first chunks with
// data expand to their stated lengths in their stored bytes.
TStatus CheckCopiedAudioDictionary(std::span<const uint8_t> dict, const TAudioHeader& head,
                                   std::span<const uint8_t> archive);
