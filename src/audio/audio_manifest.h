// What the audio export writes for each chunk, decided once for the export
// and its list of chunks: the export's "audio.json" (names/audio_names.h),
// one record a line per chunk of the archive:
//
//   {"chunk": 2, "kind": "pc speaker sound", "name": "JUMPSND", "steps": 18,
//    "seconds": 0.121, "files": ["CHUNK 2 JUMPSND.BIN", "CHUNK 2 JUMPSND.WAV"]}
//
// kind: "pc speaker sound", "adlib sound", "digitised stand-in", "song" or
// "unknown" (a chunk outside the layout's runs, every chunk without one);
// name "" where the chunk has none; "steps" for sounds (140.14 a second),
// "events" for songs, neither for the others; seconds as the game plays
// the sound or song (its steps but the last, stopped in its tick, or its
// delays at the music rate), 0 for the others; files: those the export writes, none for an empty chunk. A chunk
// that cannot be expanded or played has a "problem".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_archive.h"
#include "audio/audio_layouts.h"
#include "names/audio_names.h"
#include "platform/write_report.h"

struct TAudioChunkPlan {
    int32_t Chunk = 0;
    TAudioKind Kind = TAudioKind::Unknown;
    std::string Name;
    int64_t Length = 0;  // steps of a sound, events of a song
    double Seconds = 0;
    std::vector<TAudioFileKind> Files;  // in the order written: BIN first
    std::string Problem;                // why it cannot be expanded or played
    bool Expanded = true;               // false: not even its BIN file is written

    // The file of a kind under the chunk's number and name.
    std::string FileName(TAudioFileKind kind) const;
};

TAudioChunkPlan PlanAudioChunk(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk);

// The text of "audio.json" for every chunk of the archive.
std::string AudioManifestJson(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout);
// Writes it into dir (a path ending in "/").
TStatus WriteAudioManifest(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                           const std::string& dir);
