// The questions layout detection asks about chunks: is a chunk a regular
// explicit-length chunk, a tile of a given expanded size, a font; what
// length does it state. TArchiveChunkQuestions asks the archive (one full
// decode per question); TChunkSurvey gives the same answers decoding each
// chunk once per form and answering every size question of a chunk from the
// leaf counts that pass recorded.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/graph_archive.h"

class TChunkQuestions {
public:
    virtual ~TChunkQuestions() = default;
    // CheckChunk(c, -1) without logging.
    virtual bool Regular(int32_t c) = 0;
    // CheckChunk(c, size) without logging.
    virtual bool Tile(int32_t c, int64_t size) = 0;
    // The smallest k in 0 .. limit - 1 for which chunk c is a tile of
    // unit x k bytes, or -1.
    virtual int64_t FirstTileCount(int32_t c, int32_t unit, int64_t limit);
    // IsFontChunk(c).
    virtual bool Font(int32_t c) = 0;
    // The signed 32-bit length that starts chunk c; false for a chunk past
    // the header's last chunk, a sparse one or one the archive cannot hold.
    virtual bool StoredLength(int32_t c, int32_t& length) = 0;
};

class TArchiveChunkQuestions : public TChunkQuestions {
public:
    explicit TArchiveChunkQuestions(const TGraphArchive& archive) : archive_(archive) {}
    bool Regular(int32_t c) override { return archive_.CheckChunk(c, -1); }
    bool Tile(int32_t c, int64_t size) override;
    bool Font(int32_t c) override { return archive_.IsFontChunk(c); }
    bool StoredLength(int32_t c, int32_t& length) override;

private:
    const TGraphArchive& archive_;
};

class TChunkSurvey : public TChunkQuestions {
public:
    // Shares the archive's bytes, header and dictionary.
    explicit TChunkSurvey(const TGraphArchive& archive);
    bool Regular(int32_t c) override;
    bool Tile(int32_t c, int64_t size) override;
    int64_t FirstTileCount(int32_t c, int32_t unit, int64_t limit) override;
    bool Font(int32_t c) override;
    bool StoredLength(int32_t c, int32_t& length) override;

private:
    bool Decodable(int32_t c) const;
    // Leaves completed after each of the first n bytes of chunk c's tile
    // form (entry 0 is 0).
    const std::vector<int32_t>& TileLeaves(int32_t c);
    // The coded bytes (at most `stored`) needed for `want` leaves from `from`, or -1.
    int64_t BytesFor(int64_t from, int64_t stored, int64_t want) const;
    // Whether `left` unread bytes of the chunk at offset/stored are only a trailer.
    bool Trailer(int64_t offset, int64_t stored, int64_t left) const;

    TGraphArchive source_;
    const TEGAHEAD* head_;
    const THuffTree* dict_;
    std::span<const uint8_t> archive_;
    std::vector<int8_t> regular_;  // -1 unknown, 0, 1
    std::vector<std::vector<int32_t>> tileLeaves_;
    size_t cachedLeaves_ = 0;
};
