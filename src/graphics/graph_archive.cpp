#include "graphics/graph_archive.h"

#include <algorithm>
#include <array>
#include <functional>

#include "config/log.h"
#include "graphics/chunk_trailer.h"
#include "streams/byte_reader.h"

namespace {
constexpr int64_t kFontHeader = 770;
}  // namespace

TGraphArchive::TGraphArchive(std::shared_ptr<const TEGAHEAD> head, std::shared_ptr<const THuffTree> dict,
                             std::shared_ptr<const std::vector<uint8_t>> bytes)
    : head_(std::move(head)), dict_(std::move(dict)), bytes_(std::move(bytes)) {}

std::span<const uint8_t> TGraphArchive::Bytes() const {
    return bytes_ ? std::span<const uint8_t>(*bytes_) : std::span<const uint8_t>();
}

int64_t NormalChunkLimit(const TEGAHEAD& head, int32_t index, int64_t archiveSize) {
    if (index < 0 || index >= head.EntryCount) return -1;
    int64_t offset = head.Offsets[static_cast<size_t>(index)];
    if (offset < 0 || archiveSize - offset < 4) return -1;
    int64_t stored = head.Sizes[static_cast<size_t>(index)];
    if (stored <= 0) stored = archiveSize - offset;
    return std::max<int64_t>(stored - 4, 0) * 8;
}

int64_t TGraphArchive::NormalChunkCap(int32_t index) const {
    return bytes_ && head_ ? NormalChunkLimit(*head_, index, Size()) : -1;
}

// The expansion stops at the length the chunk states, or where the archive
// ends. A damaged length could claim 2 GiB: the length is capped at what the
// chunk's stored bytes can produce, one byte per coded bit (8 x its stored
// size less the 4 length bytes; a chunk whose size is unknown, the last one
// before a sparse end entry, counts to the archive's end). A sound chunk
// always lies within the cap, so its bytes are unchanged.
std::vector<uint8_t> TGraphArchive::ChunkPrefix(int32_t index) const {
    if (!head_ || !dict_ || !bytes_ || index < 0 || index >= head_->EntryCount) return {};
    const int64_t cap = NormalChunkCap(index);
    if (cap < 0) return {};
    const int64_t offset = head_->Offsets[static_cast<size_t>(index)];
    const std::span<const uint8_t> all = Bytes();
    const int32_t stated = TByteReader(all, static_cast<size_t>(offset)).s32le();
    if (stated <= 0) return {};
    // Each coded bit completes at most one byte, so the bytes to the
    // archive's end bound what can come out, whatever the header claims.
    const std::span<const uint8_t> coded = all.subspan(static_cast<size_t>(offset) + 4);
    std::vector<uint8_t> out(static_cast<size_t>(std::min<int64_t>({stated, cap, int64_t{8} * ssize(coded)})));
    out.resize(HuffExpand(coded, out, *dict_));
    return out;
}

TOutcome<std::vector<uint8_t>> TGraphArchive::Chunk(int32_t index) const {
    const std::string name = "chunk " + std::to_string(index);
    if (!head_ || !dict_ || !bytes_) return TOutcome<std::vector<uint8_t>>::Fail(name + ": the archive cannot be read");
    if (index < 0 || index >= head_->EntryCount)
        return TOutcome<std::vector<uint8_t>>::Fail(name + ": not in the archive's header");
    const int64_t cap = NormalChunkCap(index);
    if (cap < 0) return TOutcome<std::vector<uint8_t>>::Fail(name + ": not in the archive");
    const int32_t stated = *StatedLength(index);
    if (stated < 0 || stated > cap)
        return TOutcome<std::vector<uint8_t>>::Fail(name + ": states a length of " + std::to_string(stated) +
                                                    " bytes, which its stored bytes cannot hold");
    return ChunkPrefix(index);
}

std::vector<uint8_t> TGraphArchive::TileChunk(int32_t index, int64_t length) const {
    if (!head_ || !dict_ || !bytes_ || index < 0 || index >= head_->EntryCount || length <= 0) return {};
    const int64_t offset = head_->Offsets[static_cast<size_t>(index)];
    if (offset < 0 || offset >= Size()) return {};
    const std::span<const uint8_t> coded = Bytes().subspan(static_cast<size_t>(offset));
    std::vector<uint8_t> out(static_cast<size_t>(std::min<int64_t>({length, INT32_MAX, int64_t{8} * ssize(coded)})));
    out.resize(HuffExpand(coded, out, *dict_));
    return out;
}

std::optional<int32_t> TGraphArchive::StatedLength(int32_t index) const {
    if (!head_ || !bytes_ || index < 0 || index >= head_->EntryCount) return std::nullopt;
    const int64_t offset = head_->Offsets[static_cast<size_t>(index)];
    if (offset < 0 || Size() - offset < 4) return std::nullopt;
    return TByteReader(Bytes(), static_cast<size_t>(offset)).s32le();
}

bool TGraphArchive::CheckChunk(int32_t index, int32_t expectedSize, std::vector<std::string>* notes) const {
    auto verdict = [&](const std::string& text, bool result) {
        if (notes) notes->push_back(text);
        return result;
    };
    const int32_t entries = Entries();
    if (index < 0 || index >= entries - 1) return verdict("chunk number out of range", false);
    const int64_t offset = head_->Offsets[static_cast<size_t>(index)];
    if (offset < 0) return verdict("empty", false);
    const int64_t archiveSize = Size();
    if (offset >= archiveSize) return verdict("past EOF", false);

    const int64_t stored = head_->Sizes[static_cast<size_t>(index)];
    const std::span<const uint8_t> all = Bytes();
    // Without a dictionary nothing can be decoded; a stored size too small
    // for the chunk's own length field leaves a negative count: both are as
    // irregular as a chunk whose codes run out.
    int64_t left = -1;
    if (dict_) {
        int64_t from = offset;
        int64_t rest = stored;
        int64_t expected = expectedSize;
        bool readable = true;
        if (expected == -1) {
            if (archiveSize - offset < 4) {
                readable = false;
            } else {
                expected = TByteReader(all, static_cast<size_t>(offset)).s32le();
                from += 4;
                rest -= 4;
            }
        }
        if (readable) {
            if (expected <= 0 || rest <= 0) {
                left = expected == 0 ? rest : -1;
            } else {
                const int64_t end = std::min<int64_t>(from + rest, archiveSize);
                const int64_t used = HuffCodedSize(
                    all.subspan(static_cast<size_t>(from), static_cast<size_t>(end - from)), *dict_, expected);
                left = used < 0 ? -1 : rest - used;
            }
        }
    }
    if (left < 0) return verdict("irregular chunk (illegal expanded size)", false);
    if (left == 0) return verdict("regular chunk", true);

    if (notes)
        notes->push_back(std::to_string(left) + " byte" + (left == 1 ? "" : "s") +
                         " left ... let me investigate this.");
    const int64_t from = offset + stored - left;
    const int64_t n = std::clamp<int64_t>(archiveSize - from, 0, left);
    const std::span<const uint8_t> tail =
        all.subspan(static_cast<size_t>(std::clamp<int64_t>(from, 0, archiveSize)), static_cast<size_t>(n));
    std::function<void(const std::string&)> log;
    if (notes) log = [notes](const std::string& line) { notes->push_back(line); };
    if (ResolveChunkTrailer(static_cast<int32_t>(left), tail, log) == 0) return verdict("   -> regular chunk", true);
    if (notes) {
        notes->push_back("   -> irregular chunk");
        notes->push_back("");
    }
    return false;
}

// Only the chunk's size (whether it reaches the 770-byte header) and the
// first glyph offsets matter, so the first 770 bytes are decoded, running
// on past the chunk to the archive's end as the expansion does (within its
// cap).
bool TGraphArchive::IsFontChunk(int32_t index) const {
    if (!head_ || !dict_ || !bytes_ || index < 0 || index >= head_->EntryCount) return false;
    const std::optional<int32_t> length = StatedLength(index);
    if (!length || *length < kFontHeader || NormalChunkCap(index) < kFontHeader) return false;
    const int64_t offset = head_->Offsets[static_cast<size_t>(index)];
    std::array<uint8_t, kFontHeader> header{};
    if (HuffExpand(Bytes().subspan(static_cast<size_t>(offset) + 4), header, *dict_) < header.size()) return false;
    TByteReader r(header, 2);
    for (int i = 0; i < 256; ++i) {
        const uint16_t glyphOffset = r.u16le();
        if (glyphOffset != 0) return glyphOffset == kFontHeader;
    }
    return false;
}

TOutcome<std::shared_ptr<const std::vector<uint8_t>>> ReadArchiveBytes(const TSource& source, const std::string& name) {
    using TResult = TOutcome<std::shared_ptr<const std::vector<uint8_t>>>;
    try {
        TOpenedSource in(source, TOpenMode::Read);
        if (!in) return TResult::Fail(name + ": cannot be opened");
        const int64_t size = in->Size();
        if (size < 0) return TResult::Fail(name + ": its size cannot be read");
        if (size > kMaxArchiveInMemory)
            return TResult::Fail(name + ": " + std::to_string(size) + " bytes, more than the " +
                                 std::to_string(kMaxArchiveInMemory >> 20) + " MiB a graphics archive may hold");
        auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
        in->Seek(0);
        if (in->ReadAvailable(bytes->data(), size) != size) return TResult::Fail(name + ": cannot be read whole");
        return std::shared_ptr<const std::vector<uint8_t>>(std::move(bytes));
    } catch (const TStreamReadError& e) {
        return TResult::Fail(name + ": " + e.what());
    }
}

bool LogChunkCheck(const TGraphArchive& archive, int32_t index, int32_t expectedSize) {
    std::vector<std::string> notes;
    const bool regular = archive.CheckChunk(index, expectedSize, &notes);
    LogWrite("Checking chunk " + std::to_string(index) + " ... ");
    for (const std::string& line : notes) LogWriteLine(line);
    return regular;
}
