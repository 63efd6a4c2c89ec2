// Writing a graphics archive back: the game's archive with some chunks
// replaced. Every chunk that is not replaced keeps its stored bytes exactly
// (its code and whatever padding followed it), so an archive rebuilt with no
// replacement is the original byte for byte; replaced chunks are coded with
// the game's own dictionary in their form (explicit-length chunks start with
// their expanded length, tile chunks hold the code alone). A chunk stays at
// its old offset, and so keeps its header entry, unless the chunks before it
// grew past it (then it follows them, until the free space a shrunk chunk
// leaves takes it back to its old place), so a header inside a game's
// executable still fits wherever it can. The header keeps its entry width;
// sparse chunks stay sparse.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "graphics/egahead.h"
#include "base/outcome.h"
#include "maps/huffman.h"

struct TChunkReplacement {
    std::vector<uint8_t> Bytes;  // the expanded chunk
    bool Tile = false;           // tile form: no stored length
};

// Chunk number -> its new expanded content. A sparse chunk that is given
// content becomes a real chunk.
using TChunkReplacements = std::map<int32_t, TChunkReplacement>;

struct TArchiveSource {
    std::span<const uint8_t> Graph;  // the archive's bytes
    const TEGAHEAD* Head = nullptr;  // its header as loaded
    int EntryWidth = 3;              // 3 or 4 bytes an entry, as the game's header file
    // Bytes of the header file after its last whole entry, kept as they are.
    std::span<const uint8_t> HeadTrailer;
    const THuffTree* Dict = nullptr;
};

struct TRebuiltArchive {
    std::vector<uint8_t> Graph;
    std::vector<uint8_t> Head;
};

// The entry width of a header file of `fileSize` bytes holding `entries`
// entries: 4 when it is 4 bytes an entry, else 3.
int HeadEntryWidth(int64_t fileSize, int32_t entries);

// Fails, naming the reason, when the header does not describe the archive
// (offsets out of order or past its end), a replacement names no chunk, the
// dictionary has no code for a byte of a replaced chunk, or the new archive
// is too large for the header's entries.
TOutcome<TRebuiltArchive> RebuildArchive(const TArchiveSource& source, const TChunkReplacements& replaced);

// A new archive of the given chunks in order (nullopt: a sparse chunk), all
// coded with dict, and its header of entryWidth-byte entries ending with the
// end of the coded data.
TOutcome<TRebuiltArchive> WriteNewArchive(const std::vector<std::optional<TChunkReplacement>>& chunks,
                                          const THuffTree& dict, int entryWidth);
