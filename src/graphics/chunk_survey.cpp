/*
 * Answers whether a chunk's bytes decode to a given size with nothing but a trailer left over.
 * TArchiveChunkQuestions passes each question to the archive, while TChunkSurvey works on the
 * bytes itself and remembers what it learned. In the survey Decodable comes first, then the coded
 * bytes used are found, by BytesFor for the explicit-length form or TileLeaves for the tile form,
 * and Trailer judges the rest. The caches are filled on demand by the questions, so even a query
 * changes the object.
 */
#include "graphics/chunk_survey.h"

#include <algorithm>
#include <cstring>

#include "graphics/chunk_trailer.h"
#include "streams/byte_reader.h"

namespace {

// Cached leaf counts above this many entries are dropped and rebuilt on
// demand, which keeps damaged headers (overlapping chunks) from piling up memory.
constexpr size_t kLeafCacheLimit = size_t{1} << 24;

}  // namespace

// Asks one Tile question per multiple, starting with size 0, and stops at the first yes.
int64_t TChunkQuestions::FirstTileCount(int32_t c, int32_t unit, int64_t limit) {
    for (int64_t k = 0; k < limit; ++k)
        if (Tile(c, unit * k)) return k;
    return -1;
}

bool TArchiveChunkQuestions::Tile(int32_t c, int64_t size) {
    // The size is compared before it is narrowed, since a larger one would wrap into a different
    // question.
    return size <= INT32_MAX && archive_.CheckChunk(c, static_cast<int32_t>(size));
}

bool TArchiveChunkQuestions::StoredLength(int32_t c, int32_t& length) {
    if (c >= archive_.Entries() - 1) return false;
    const std::optional<int32_t> stated = archive_.StatedLength(c);
    if (!stated) return false;
    length = *stated;
    return true;
}

// Without a header both tables are empty, and Decodable must turn every chunk away before they are
// indexed.
TChunkSurvey::TChunkSurvey(const TGraphArchive& archive)
    : source_(archive), head_(archive.Head()), dict_(archive.Dict()), archive_(archive.Bytes()) {
    int32_t entries = head_ ? std::max(head_->EntryCount, 0) : 0;
    regular_.assign(static_cast<size_t>(entries), -1);
    tileLeaves_.resize(static_cast<size_t>(entries));
}

// The checks CheckChunk makes before decoding: a chunk of the header (not
// the end entry), not sparse, starting inside the archive.
bool TChunkSurvey::Decodable(int32_t c) const {
    // Passing this test also makes c a valid index into Sizes, regular_ and tileLeaves_.
    if (!head_ || !dict_ || c < 0 || c >= head_->EntryCount - 1) return false;
    int32_t offset = head_->Offsets[static_cast<size_t>(c)];
    return offset >= 0 && offset < static_cast<int64_t>(archive_.size());
}

int64_t TChunkSurvey::BytesFor(int64_t from, int64_t stored, int64_t want) const {
    const int64_t size = static_cast<int64_t>(archive_.size());
    // The header may claim more bytes than the archive has, so the extent is cut at its end.
    const int64_t end = std::min<int64_t>(from + stored, size);
    if (from >= end) return -1;
    return HuffCodedSize(std::span(archive_).subspan(static_cast<size_t>(from), static_cast<size_t>(end - from)),
                         *dict_, want);
}

const std::vector<int32_t>& TChunkSurvey::TileLeaves(int32_t c) {
    std::vector<int32_t>& cum = tileLeaves_[static_cast<size_t>(c)];
    if (!cum.empty()) return cum;
    // The limit is tested before the new counts are added, so the cache can exceed it by one
    // chunk. Dropping empties every vector, including those returned earlier: do not hold a result
    // across a call for another chunk. Swapping with a temporary releases the memory, which
    // clear() need not do.
    if (cachedLeaves_ > kLeafCacheLimit) {
        for (auto& v : tileLeaves_) std::vector<int32_t>().swap(v);
        cachedLeaves_ = 0;
    }
    const int64_t from = head_->Offsets[static_cast<size_t>(c)];
    const int64_t stored = head_->Sizes[static_cast<size_t>(c)];
    // A negative stored size, from offsets out of order, becomes an empty span here.
    const int64_t end = std::min<int64_t>(from + std::max<int64_t>(stored, 0), static_cast<int64_t>(archive_.size()));
    cum = HuffCountsPerByte(
        std::span(archive_).subspan(static_cast<size_t>(from), static_cast<size_t>(std::max<int64_t>(end - from, 0))),
        *dict_);
    cachedLeaves_ += cum.size();
    return cum;
}

bool TChunkSurvey::Trailer(int64_t offset, int64_t stored, int64_t left) const {
    if (left < 0) return false;
    if (left == 0) return true;
    int64_t from = offset + stored - left;
    int64_t size = static_cast<int64_t>(archive_.size());
    // In an archive of 100 bytes, a chunk at 90 with 20 stored and 12 left starts its tail at 98
    // and gets only 2 bytes.
    int64_t n = std::clamp<int64_t>(size - from, 0, left);
    std::span<const uint8_t> tail(archive_.data() + std::min(from, size), static_cast<size_t>(n));
    return ResolveChunkTrailer(static_cast<int32_t>(left), tail) == 0;
}

bool TChunkSurvey::Regular(int32_t c) {
    if (!Decodable(c)) return false;
    // A reference into the cache, so setting it below records the answer.
    int8_t& known = regular_[static_cast<size_t>(c)];
    if (known >= 0) return known;
    int64_t offset = head_->Offsets[static_cast<size_t>(c)];
    int64_t stored = head_->Sizes[static_cast<size_t>(c)];
    int64_t left = -1;
    if (static_cast<int64_t>(archive_.size()) - offset >= 4) {
        int32_t length = TByteReader(archive_, static_cast<size_t>(offset)).s32le();
        stored -= 4;
        // A stated length of 0 needs no code, so everything after the length field must be
        // trailer. A negative length fails.
        if (length <= 0 || stored <= 0) {
            left = length == 0 ? stored : -1;
        } else {
            // With 20 stored bytes, 16 follow the length; if the code uses 11, the 5 left can be a
            // zero byte and one signature.
            int64_t used = BytesFor(offset + 4, stored, length);
            left = used < 0 ? -1 : stored - used;
        }
    }
    // Trailer counts back from the chunk's end, so it needs the full stored size, not the one
    // reduced by 4.
    known = Trailer(offset, head_->Sizes[static_cast<size_t>(c)], left) ? 1 : 0;
    return known;
}

bool TChunkSurvey::Tile(int32_t c, int64_t size) {
    if (!Decodable(c) || size < 0 || size > INT32_MAX) return false;
    int64_t offset = head_->Offsets[static_cast<size_t>(c)];
    int64_t stored = head_->Sizes[static_cast<size_t>(c)];
    int64_t left = -1;
    if (size == 0) {
        left = stored;
    } else if (stored > 0) {
        const std::vector<int32_t>& cum = TileLeaves(c);
        // The counts never fall, so a binary search finds the fewest bytes that complete `size`
        // leaves; the index is that byte count. With counts 0, 0, 2, 5 and size 3 it is 3. Entry 0
        // stands for no bytes read and is skipped.
        auto it = std::lower_bound(cum.begin() + 1, cum.end(), size);
        if (it != cum.end()) left = stored - (it - cum.begin());
    }
    return Trailer(offset, stored, left);
}

int64_t TChunkSurvey::FirstTileCount(int32_t c, int32_t unit, int64_t limit) {
    if (!Decodable(c) || limit <= 0) return -1;
    // Size 0 is asked separately because it uses no leaf counts: the whole chunk must be trailer.
    if (Tile(c, 0)) return 0;
    if (unit <= 0 || head_->Sizes[static_cast<size_t>(c)] <= 0) return -1;
    // Sizes beyond the leaves the chunk holds cannot be produced.
    int64_t total = TileLeaves(c).back();
    // With 100 leaves and a unit of 32, the search ends after k = 3.
    for (int64_t k = 1; k < limit && unit * k <= total; ++k)
        if (Tile(c, unit * k)) return k;
    return -1;
}

// Needs no dictionary, so it does not go through Decodable. The length is returned unchecked and
// may be negative; on false it is left untouched.
bool TChunkSurvey::StoredLength(int32_t c, int32_t& length) {
    if (!head_ || c < 0 || c >= head_->EntryCount - 1) return false;
    int64_t offset = head_->Offsets[static_cast<size_t>(c)];
    if (offset < 0 || static_cast<int64_t>(archive_.size()) - offset < 4) return false;
    length = TByteReader(archive_, static_cast<size_t>(offset)).s32le();
    return true;
}

bool TChunkSurvey::Font(int32_t c) { return source_.IsFontChunk(c); }
