// The layout of an audio archive told from its chunks, for an archive whose
// chunk count no game section states. Each chunk's own structure says what
// it can be:
//
//   PC speaker sound   32-bit length, 16-bit priority, one byte a step
//   AdLib sound        32-bit length, 16-bit priority, the 16-byte
//                      instrument, the block byte, one byte a step
//   song               16-bit length in bytes of 4-byte events
//
// each followed by no more than a few bytes (a closing byte, the "!ID!"
// mark the games' tool put after the last chunk of a run, the names
// Wolfenstein 3-D keeps after its AdLib sounds and songs). The games number
// their chunks as three runs of equally many sounds (PC speaker, AdLib,
// digitised stand-ins without data), then the songs; the one division of
// the chunks into such runs that every chunk fits is the layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "audio/audio_archive.h"
#include "audio/audio_layouts.h"
#include "base/outcome.h"

// The mark the games' tool wrote after the last chunk of a run.
constexpr std::array<uint8_t, 4> kAudioRunMark = {'!', 'I', 'D', '!'};

// What one chunk's structure allows it to be (a song may also look like a
// sound, a PC speaker sound like a song).
struct TChunkShape {
    bool Empty = false;  // no data, or nothing but the "!ID!" mark
    bool PcSpeaker = false, AdLib = false, Song = false;
};
TChunkShape ShapeOfChunk(std::span<const uint8_t> chunk);

// The layout the chunks show, its Game and MusicHz left for the caller
// (neither can be told from the chunks); fails with the reason when no
// division into runs fits every chunk, more than one does, a chunk cannot
// be expanded, or the archive holds no sound.
TOutcome<TAudioLayout> DetectAudioLayout(const TAudioArchive& archive);

// The Source of a detected layout.
extern const char* const kDetectedLayoutSource;
