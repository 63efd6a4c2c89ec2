// How many chunks of each kind an audio archive has by its layout, and what
// they hold: what info prints.
#pragma once

#include <array>
#include <cstdint>

#include "audio/audio_archive.h"
#include "audio/audio_layouts.h"

struct TAudioKindCount {
    int32_t Chunks = 0;    // in the kind's run of the layout
    int32_t WithData = 0;  // of them holding a sound or song to play, or a digitised sound's bytes
    // Of them holding bytes but nothing to play: a sound of no steps, a song
    // of no events (Wolfenstein 3-D's stand-ins of the full game's songs,
    // each a name alone), the "!ID!" marker in a digitised sound's place.
    int32_t Empty = 0;
    int32_t Damaged = 0;  // of them that cannot be expanded or read as their kind
};

enum class TAudioContent { Data, Empty, Damaged };

// What the chunk holds as the kind the layout gives it (Data for any bytes
// of an unknown kind; Empty for a chunk without bytes).
TAudioContent AudioChunkContent(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk);

// Indexed by TAudioKind: PC speaker, AdLib, digitised, music, unknown (the
// chunks outside every run, all of them without a layout; any bytes count
// as data there).
std::array<TAudioKindCount, 5> CountAudioKinds(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout);

// What the chunks of the kind counted as Empty are, after their number:
// "of no length", "stand-ins without events", "holding only the \"!ID!\"
// marker".
const char* EmptyAudioChunkText(TAudioKind kind);
