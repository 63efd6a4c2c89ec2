#include "audio/audio_layouts.h"

#include <array>

namespace {

// Sound counts and run starts from the games' sound enumerations (the
// "Base offsets" of their audio headers); music rates from the timer the
// sound manager sets while music plays (70 Hz times 8 in the Keen games,
// times 10 in Wolfenstein 3-D).
constexpr std::array<TAudioLayout, 4> kLayouts{{
    {"Commander Keen 4", 162, 0, 52, 104, 156, 52, 6, 560,
     "AUDIOC4.H of the reconstructed Keen 4 source: 52 sounds, 6 songs; ID_SD.C: TickBase * 8"},
    {"Keen Dreams", 84, 0, 28, 56, 84, 28, 0, 560,
     "AUDIOKDR.H of the Keen Dreams source release: 28 sounds, no music"},
    {"Wolfenstein 3-D v1.4", 288, 0, 87, 174, 261, 87, 27, 700,
     "AUDIOWL6.H of the Wolfenstein 3-D source release (the v1.4 data, shareware too): 87 sounds, 27 songs; "
     "ID_SD.C: TickBase * 10"},
    {"Wolfenstein 3-D v1.0", 234, 0, 69, 138, 207, 69, 27, 700,
     "AUDIOWL1.H of the Wolfenstein 3-D source release: 69 sounds, 27 songs"},
}};

}  // namespace

std::span<const TAudioLayout> AudioLayouts() { return kLayouts; }

const TAudioLayout* FindAudioLayout(int32_t chunkCount) {
    for (const TAudioLayout& layout : kLayouts)
        if (layout.ChunkCount == chunkCount) return &layout;
    return nullptr;
}

TAudioKind ChunkKind(const TAudioLayout* layout, int32_t chunk) {
    if (!layout || chunk < 0) return TAudioKind::Unknown;
    const auto in = [chunk](int32_t start, int32_t count) { return chunk >= start && chunk < start + count; };
    if (in(layout->PcStart, layout->SoundCount)) return TAudioKind::PcSpeaker;
    if (in(layout->AdLibStart, layout->SoundCount)) return TAudioKind::AdLib;
    if (in(layout->DigiStart, layout->SoundCount)) return TAudioKind::Digitised;
    if (in(layout->MusicStart, layout->MusicCount)) return TAudioKind::Music;
    return TAudioKind::Unknown;
}

const char* AudioKindName(TAudioKind kind) {
    switch (kind) {
        case TAudioKind::PcSpeaker: return "pc";
        case TAudioKind::AdLib: return "adlib";
        case TAudioKind::Digitised: return "digitised";
        case TAudioKind::Music: return "music";
        case TAudioKind::Unknown: break;
    }
    return "unknown";
}
