// The name a chunk of an audio archive goes by in the export's file names,
// its IMF titles and its list of chunks: a song's own name where its chunk
// carries one, else the name the game's source gives the sound or song (the
// layout's lists of names); "" for a chunk without a name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "audio/audio_layouts.h"

// bytes: the chunk's expanded content.
std::string AudioChunkName(const std::optional<TAudioLayout>& layout, int32_t chunk, std::span<const uint8_t> bytes);
