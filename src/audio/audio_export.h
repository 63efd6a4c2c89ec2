// Exporting an audio archive: every chunk with content as its expanded
// bytes, "CHUNK n NAME.BIN" (numbered as the graphics export numbers its
// chunks, named as audio/chunk_name.h names it; "CHUNK n.BIN" for a chunk
// without a name), and a copy to listen to: PC speaker and AdLib sounds and
// music as "CHUNK n NAME.WAV" (16-bit mono, 44100 Hz), music also as the IMF
// file "CHUNK n NAME.IMF" (560 Hz) or ".WLF" (700 Hz), its title the name.
// Digitised-sound placeholders, chunks of unknown kind and sounds or songs
// without a step or an event give the BIN file alone. The list of every
// chunk, "audio.json", is audio/audio_manifest.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_archive.h"
#include "audio/audio_layouts.h"
#include "audio/sample_sink.h"
#include "platform/write_report.h"

// Writes the chunk's files into dir (a path ending in "/"); empty chunks
// write nothing. Fails with a message for a chunk that cannot be expanded
// (no file, counted as skipped), or a sound or song that cannot be played
// (its BIN file is still written). The files themselves are the report's.
TStatus ExportAudioChunk(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk,
                         const std::string& dir, TWriteReport& report);

// The samples the export writes as the chunk's "CHUNK n.WAV", handed to the
// sink block by block as they are rendered: false for a chunk it writes no
// WAV of; fails with the reason for a sound or song that cannot be played.
// bytes: the chunk's content.
TOutcome<bool> RenderChunk(const std::optional<TAudioLayout>& layout, int32_t chunk, std::span<const uint8_t> bytes,
                           TSampleSink& sink);
// The same samples whole: none for a chunk the export writes no WAV of.
TOutcome<std::optional<std::vector<int16_t>>> ChunkRendering(const std::optional<TAudioLayout>& layout, int32_t chunk,
                                                             std::span<const uint8_t> bytes);

// What exporting the chunk holds in memory at most: its content and its
// rendering's blocks, whatever the rendering's length (its samples go to the
// WAV file as they are made), for a pool that bounds the work in flight.
uint64_t AudioChunkExportBytes(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk);

// How long the chunk's export runs, in samples rendered (a pool's size of
// the job, so that the longest renderings start first).
uint64_t AudioChunkWork(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk);

// Every chunk and the list of them, on up to `jobs` threads (the files and
// samples the same at any number); the messages in chunk order.
std::vector<std::string> ExportAudio(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                                     const std::string& dir, TWriteReport& report, unsigned jobs = 1);

// The 16-bit samples as a WAV file at path.
TStatus SaveRenderingWAV(const std::vector<int16_t>& samples, const std::string& path);
