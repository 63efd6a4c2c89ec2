// The layout the shipped configuration gives an archive of that many chunks,
// as for a game no section identifies.
#pragma once

#include <optional>

#include "audio/audio_layouts.h"
#include "config/shipped_config.h"

inline std::optional<TAudioLayout> ShippedLayout(int32_t chunkCount) {
    return ChooseAudioLayout(std::nullopt, ReadAudioLayouts(ShippedConfiguration()), chunkCount);
}
