// An audio archive in memory: its chunks laid end to end as the header says,
// stored as they are (Wolfenstein 3-D's AUDIOT) or Huffman-coded with the
// audio dictionary (the Keen games' AUDIO): a signed 32-bit expanded length,
// then the code, as in the graphics archive.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "audio/audio_header.h"
#include "maps/huffman.h"
#include "base/outcome.h"

// The largest expanded chunk: far more than any game's longest song.
constexpr int64_t kMaxAudioChunkBytes = int64_t{16} << 20;

struct TAudioArchive {
    std::vector<uint8_t> Data;      // the archive file
    TAudioHeader Head;              // its offsets
    std::optional<THuffTree> Dict;  // none: the chunks are stored as they are

    int32_t ChunkCount() const { return Head.ChunkCount(); }
    // The chunk's bytes as stored in the archive.
    std::span<const uint8_t> Stored(int32_t chunk) const;
    // The chunk's content: the stored bytes, or their expansion. An empty
    // chunk has no content. Fails for a chunk number outside the header, a
    // Huffman chunk whose length is negative or larger than the code can
    // hold, or whose code (read on into the following chunks, as the games
    // do) ends first.
    TOutcome<std::vector<uint8_t>> Expand(int32_t chunk) const;
};

// An archive from its three files (dict empty: stored chunks); fails with the
// header's reason.
TOutcome<TAudioArchive> MakeAudioArchive(std::vector<uint8_t> data, std::span<const uint8_t> head,
                                         std::span<const uint8_t> dict);

// Chunk number -> its new content.
using TAudioReplacements = std::map<int32_t, std::vector<uint8_t>>;

struct TRebuiltAudio {
    std::vector<uint8_t> Data;
    std::vector<uint8_t> Head;
};

// The archive with some chunks replaced. Without replacements it is the
// archive and header as they were, byte for byte. Otherwise the chunks are
// laid out anew in header order: those not replaced with their stored
// bytes, replaced ones coded with the archive's own dictionary, chunks
// without data empty at the position of the next. Fails when the
// dictionary has no code for a byte of a replacement, a replacement names
// no chunk, or the archive grows past 4 GiB.
TOutcome<TRebuiltAudio> RebuildAudioArchive(const TAudioArchive& archive, const TAudioReplacements& replaced);
