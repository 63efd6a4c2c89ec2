#include "graphics/archive_writer.h"

#include <string>

#include "graphics/graph_archive.h"
#include "graphics/chunk_trailer.h"
#include "maps/huffman_encoder.h"
#include "streams/byte_writer.h"

namespace {

void PutEntry(TByteWriter& head, int64_t value, int width) {
    head.le(value < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value), width);
}

}  // namespace

int HeadEntryWidth(int64_t fileSize, int32_t entries) { return entries > 0 && fileSize / entries == 4 ? 4 : 3; }

TOutcome<TRebuiltArchive> RebuildArchive(const TArchiveSource& source, const TChunkReplacements& replaced) {
    using TResult = TOutcome<TRebuiltArchive>;
    if (!source.Head || !source.Dict) return TResult::Fail("the archive's header or dictionary is missing");
    const TEGAHEAD& head = *source.Head;
    const int width = source.EntryWidth == 4 ? 4 : 3;
    const int32_t entries = head.EntryCount;
    if (entries < 1 || head.Offsets.size() != static_cast<size_t>(entries))
        return TResult::Fail("the archive's header has no entries");
    const int64_t size = static_cast<int64_t>(source.Graph.size());

    // The stored extent of each chunk: from its offset to the next entry that
    // is not sparse. The last such entry is the end of the coded data; should
    // sparse entries follow it, it is a chunk running to the archive's end.
    int32_t last = -1;
    int64_t previous = -1;
    for (int32_t i = 0; i < entries; ++i) {
        const int64_t offset = head.Offsets[static_cast<size_t>(i)];
        if (offset < 0) continue;
        if (offset > size)
            return TResult::Fail("the header names chunk " + std::to_string(i) + " past the archive's end");
        if (offset < previous)
            return TResult::Fail("the archive's chunks are not stored in header order (chunk " + std::to_string(i) +
                                 ")");
        previous = offset;
        last = i;
    }
    for (const auto& [index, chunk] : replaced)
        if (index < 0 || index >= entries - 1)
            return TResult::Fail("there is no chunk " + std::to_string(index) + " in the archive");

    const THuffEncoder encoder(*source.Dict);
    TRebuiltArchive out;
    TByteWriter headOut;
    out.Graph.reserve(source.Graph.size());
    headOut.reserve(static_cast<size_t>(entries) * width + source.HeadTrailer.size());
    // Where each chunk's stored bytes end: at the next entry that is not sparse.
    std::vector<int64_t> next(static_cast<size_t>(entries), size);
    for (int32_t i = entries - 2; i >= 0; --i) {
        const int64_t o = head.Offsets[static_cast<size_t>(i + 1)];
        next[static_cast<size_t>(i)] = o >= 0 ? o : next[static_cast<size_t>(i + 1)];
    }
    // Bytes before the first chunk, if any, stay in front.
    const int64_t lead = last >= 0 ? (head.Offsets[0] >= 0 ? head.Offsets[0] : next[0]) : size;
    out.Graph.insert(out.Graph.end(), source.Graph.begin(), source.Graph.begin() + lead);

    const int64_t limit = width == 3 ? 0xFFFFFE : 0x7FFFFFFF;
    for (int32_t i = 0; i < entries; ++i) {
        const int64_t offset = head.Offsets[static_cast<size_t>(i)];
        const auto r = replaced.find(i);
        const bool isEnd = i == last && last == entries - 1;
        if (offset < 0 && r == replaced.end()) {
            PutEntry(headOut, -1, width);
            continue;
        }
        // A chunk stays at its old place unless what comes before it grew
        // past it. The games take a chunk's stored length from the next
        // offset and never expand what follows its code, so what a shrunk
        // chunk leaves free is filled the way their tools padded chunks: a
        // zero byte when the gap is odd, then "!ID!" signatures. A gap of 2
        // or 3 bytes beyond whole signatures cannot be filled so: the chunk
        // then follows directly.
        if (offset >= 0 && offset > static_cast<int64_t>(out.Graph.size())) {
            const int64_t gap = offset - static_cast<int64_t>(out.Graph.size());
            if (gap % 4 < 2) {
                if (gap % 2) out.Graph.push_back(0);
                TByteWriter fill(std::move(out.Graph));
                for (int64_t k = 0; k < gap / 4; ++k) fill.u32le(kChunkSignature);
                out.Graph = fill.take();
            }
        }
        const int64_t at = static_cast<int64_t>(out.Graph.size());
        if (at > limit)
            return TResult::Fail("the rebuilt archive is too large for its " + std::to_string(width) +
                                 "-byte header entries");
        PutEntry(headOut, at, width);
        if (isEnd) {
            // The end entry: the bytes after the coded data stay behind it.
            out.Graph.insert(out.Graph.end(), source.Graph.begin() + offset, source.Graph.end());
            break;
        }
        if (r != replaced.end()) {
            auto code = encoder.Compress(r->second.Bytes);
            if (!code) return TResult::Fail("chunk " + std::to_string(i) + ": " + code.error());
            TByteWriter chunk(std::move(out.Graph));
            if (!r->second.Tile) chunk.u32le(static_cast<uint32_t>(r->second.Bytes.size()));
            out.Graph = chunk.bytes(*code).take();
            continue;
        }
        out.Graph.insert(out.Graph.end(), source.Graph.begin() + offset,
                         source.Graph.begin() + next[static_cast<size_t>(i)]);
    }
    // An archive is read back whole into memory (archive_in_memory.h): a
    // larger one could be written but never opened again.
    if (static_cast<int64_t>(out.Graph.size()) > kMaxArchiveInMemory)
        return TResult::Fail("the rebuilt archive would be " + std::to_string(out.Graph.size()) +
                             " bytes, more than the " + std::to_string(kMaxArchiveInMemory >> 20) +
                             " MB an archive may hold");
    headOut.bytes(source.HeadTrailer);
    out.Head = headOut.take();
    return out;
}

// The rebuild of an archive that holds nothing yet: every entry sparse but
// the end, and every chunk given as a replacement.
TOutcome<TRebuiltArchive> WriteNewArchive(const std::vector<std::optional<TChunkReplacement>>& chunks,
                                          const THuffTree& dict, int entryWidth) {
    TEGAHEAD head;
    head.EntryCount = static_cast<int32_t>(chunks.size()) + 1;
    head.Offsets.assign(chunks.size(), -1);
    head.Offsets.push_back(0);
    head.Sizes.assign(chunks.size() + 1, 0);
    TChunkReplacements replaced;
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i]) replaced[static_cast<int32_t>(i)] = *chunks[i];
    TArchiveSource source;
    source.Head = &head;
    source.EntryWidth = entryWidth;
    source.Dict = &dict;
    return RebuildArchive(source, replaced);
}
