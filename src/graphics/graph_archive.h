// A graphics archive (xGAGRAPH) as read: its header (TEGAHEAD), its
// dictionary (THuffTree) and all its bytes, none of which change once the
// archive is made. Copies share the bytes.
//
// Chunks come in two forms: explicit-length chunks start with a signed
// 32-bit expanded length (pictures, sprites, fonts, tables, everything
// else); tile chunks hold only the coded bits, their length fixed by the
// tile kind.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "graphics/egahead.h"
#include "maps/huffman.h"
#include "platform/stream.h"

// Archives up to this size are read (and written): the largest of the games
// is below 1 MiB.
constexpr int64_t kMaxArchiveInMemory = int64_t{64} << 20;

class TGraphArchive {
public:
    // No header, dictionary or bytes: no chunk can be read.
    TGraphArchive() = default;
    // Either may be null; `bytes` null for an archive whose file is absent.
    TGraphArchive(std::shared_ptr<const TEGAHEAD> head, std::shared_ptr<const THuffTree> dict,
                  std::shared_ptr<const std::vector<uint8_t>> bytes);

    const TEGAHEAD* Head() const { return head_.get(); }
    const THuffTree* Dict() const { return dict_.get(); }
    const std::shared_ptr<const TEGAHEAD>& SharedHead() const { return head_; }
    const std::shared_ptr<const THuffTree>& SharedDict() const { return dict_; }
    bool HasBytes() const { return bytes_ != nullptr; }
    std::span<const uint8_t> Bytes() const;
    // The archive's size in bytes (0 without its bytes).
    int64_t Size() const { return static_cast<int64_t>(Bytes().size()); }
    // Header entries (0 without a header); the last is the end of the data.
    int32_t Entries() const { return head_ ? head_->EntryCount : 0; }
    // Header, dictionary and bytes are all there.
    bool Complete() const { return head_ && dict_ && bytes_; }

    // Explicit-length chunk `index` expanded whole. Fails when the chunk does
    // not exist (outside the header, sparse, past the archive's end) or states
    // a length below 0 or beyond what its stored bytes can hold.
    TOutcome<std::vector<uint8_t>> Chunk(int32_t index) const;
    // The same chunk as far as it can be expanded: the length it states,
    // capped at NormalChunkCap (nothing when the length is below 0 or the
    // chunk does not exist). Trial decodes take what there is.
    std::vector<uint8_t> ChunkPrefix(int32_t index) const;
    // Tile chunk `index` expanded to `length` bytes, or fewer when its codes
    // run out first; nothing for a chunk that does not exist. A sparse entry
    // (-1) is refused by its sign rather than by its low 24 bits, so 4-byte
    // headers of archives above 16 MiB are safe as well.
    std::vector<uint8_t> TileChunk(int32_t index, int64_t length) const;
    // The signed 32-bit length that starts chunk `index`; none for a chunk
    // past the header's last chunk, a sparse one or one the archive cannot hold.
    std::optional<int32_t> StatedLength(int32_t index) const;
    // Whether chunk `index` is well formed for an expanded size (-1: an
    // explicit-length chunk): its codes give exactly that size, and what
    // follows them before the next chunk is only a trailer (chunk_trailer.h).
    // `notes`, when given, receives what the check found, one line each.
    bool CheckChunk(int32_t index, int32_t expectedSize, std::vector<std::string>* notes = nullptr) const;
    // A font: at least 770 bytes, and the first non-zero glyph offset is 770.
    bool IsFontChunk(int32_t index) const;
    // The most bytes an explicit-length chunk expands to (8 per stored coded
    // byte), or -1 when it gives nothing at all.
    int64_t NormalChunkCap(int32_t index) const;

private:
    std::shared_ptr<const TEGAHEAD> head_;
    std::shared_ptr<const THuffTree> dict_;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
};

// NormalChunkCap for an archive of archiveSize bytes described by head.
int64_t NormalChunkLimit(const TEGAHEAD& head, int32_t index, int64_t archiveSize);

// All bytes of an archive file or stream; fails naming `name` when it cannot
// be opened or read whole, or is larger than kMaxArchiveInMemory.
TOutcome<std::shared_ptr<const std::vector<uint8_t>>> ReadArchiveBytes(const TSource& source, const std::string& name);

// CheckChunk with its notes written to the log, as "Checking chunk n ... "
// followed by what it found.
bool LogChunkCheck(const TGraphArchive& archive, int32_t index, int32_t expectedSize);
