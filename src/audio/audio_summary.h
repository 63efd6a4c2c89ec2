// How many chunks of each kind an audio archive has by its layout, and how
// many of them hold data: what info prints.
#pragma once

#include <array>
#include <cstdint>

#include "audio/audio_archive.h"
#include "audio/audio_layouts.h"

struct TAudioKindCount {
    int32_t Chunks = 0;    // in the kind's run of the layout
    int32_t WithData = 0;  // of them holding data
};

// Indexed by TAudioKind: PC speaker, AdLib, digitised, music, unknown (the
// chunks outside every run, all of them without a layout).
std::array<TAudioKindCount, 5> CountAudioKinds(const TAudioArchive& archive,
                                               const std::optional<TAudioLayout>& layout);
