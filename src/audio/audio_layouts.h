// Which chunks of a game's audio archive hold what: PC speaker sounds, AdLib
// sounds, the placeholders of digitised sounds, and music. The games number
// their chunks in four runs of those kinds; a game is known by the number
// of chunks its header lists.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class TAudioKind { PcSpeaker, AdLib, Digitised, Music, Unknown };

struct TAudioLayout {
    const char* Game;
    int32_t ChunkCount;
    int32_t PcStart, AdLibStart, DigiStart, MusicStart;
    int32_t SoundCount, MusicCount;
    int32_t MusicHz;  // the rate of a music event's delay ticks
    const char* Source;  // where the numbers come from
};

// Every layout known, one row per game release.
std::span<const TAudioLayout> AudioLayouts();
// The layout of an archive of chunkCount chunks; null when no game has it.
const TAudioLayout* FindAudioLayout(int32_t chunkCount);
// Unknown for a null layout or a chunk outside its runs.
TAudioKind ChunkKind(const TAudioLayout* layout, int32_t chunk);
// "pc", "adlib", "digitised", "music", "unknown".
const char* AudioKindName(TAudioKind kind);

// Sound effects (PC speaker and AdLib) advance one step each 1/140 s.
constexpr int32_t kSoundTickHz = 140;
// Every rendering is 16-bit mono at this rate.
constexpr int32_t kAudioRenderHz = 44100;
