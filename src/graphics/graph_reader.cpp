// The reader classes' data model and their chunk operations: expanding a
// chunk, testing whether it is well formed, reading table entries.
#include "graphics/graph_reader.h"

#include <algorithm>

#include "config/log.h"
#include "graphics/chunk_trailer.h"
#include "streams/byte_reader.h"
#include "streams/memory_stream.h"

namespace {

// Expanded chunk size of a picture, masked picture and sprite per W x H of
// the table entry.
struct TSizeRule {
    int32_t picture, masked, sprite;
};
constexpr TSizeRule kPlanarSizeRule{4, 5, 5};  // EGA: 4 colour planes, plus a mask plane
constexpr TSizeRule kPackedSizeRule{1, 2, 2};  // CGA and VGA: one block, plus a mask block

// W x H x factor in the 32-bit arithmetic of the size field: a damaged entry
// wraps rather than overflowing (it then matches no chunk's length).
int32_t EntrySize(uint16_t w, uint16_t h, int32_t factor) {
    return static_cast<int32_t>(static_cast<uint32_t>(int64_t{w} * h * factor));
}

// One whole entry from the source's position, or false when the source
// cannot be opened or ends first. A growable memory stream delivers stale
// block bytes past its size, so the size, not the read count, decides.
bool ReadEntry(const Source& source, uint8_t* bytes, int64_t count) {
    OpenedSource in(source, OpenMode::Read);
    if (!in || in->Size() - in->Pos() < count) return false;
    return in->Read(bytes, count) == count;
}

TPictureInfoPtr ReadPicture(const Source& source, int32_t factor) {
    uint8_t bytes[kPictureEntryBytes];
    if (!ReadEntry(source, bytes, sizeof bytes)) return nullptr;
    ByteReader r(bytes);
    auto p = std::make_shared<TPictureInfo>();
    p->Width = r.u16le();
    p->Height = r.u16le();
    p->size = EntrySize(p->Width, p->Height, factor);
    return p;
}

TSpriteInfoPtr ReadSprite(const Source& source, int32_t factor) {
    uint8_t bytes[kSpriteEntryBytes];
    if (!ReadEntry(source, bytes, sizeof bytes)) return nullptr;
    ByteReader r(bytes);
    auto s = std::make_shared<TSpriteInfo>();
    s->Width = r.u16le();
    s->Height = r.u16le();
    s->XOff = r.u16le();
    s->YOff = r.u16le();
    s->ClipLeft = r.u16le();
    s->ClipTop = r.u16le();
    s->ClipRight = r.u16le();
    s->ClipBottom = r.u16le();
    s->Shifts = r.u16le();
    s->size = EntrySize(s->Width, s->Height, factor);
    return s;
}

}  // namespace

TEGAGraphReader::TEGAGraphReader() : TEGAGraphReader(EGAPalette(), kEGATileSizes) {}

TEGAGraphReader::TEGAGraphReader(TPalette palette, const TReaderTileSizes& s)
    : Palette(std::move(palette)),
      T8S(s.T8S),
      T8MS(s.T8MS),
      T16S(s.T16S),
      T16MS(s.T16MS),
      T32S(s.T32S),
      T32MS(s.T32MS),
      PPB(s.PPB) {}

TCGAGraphReader::TCGAGraphReader() : TCGAGraphReader(CGAPalette(), kCGATileSizes) {}
TCGAGraphReader::TCGAGraphReader(TPalette palette, const TReaderTileSizes& sizes)
    : TEGAGraphReader(std::move(palette), sizes) {}

TVGAGraphReader::TVGAGraphReader() : TCGAGraphReader(VGAPalette(), kVGATileSizes) {}

int64_t TEGAGraphReader::ArchiveSize() const { return in ? in->Size() : 0; }

TPictureInfoPtr TEGAGraphReader::ReadPictureInfo(const Source& source, uint8_t masked) {
    return ReadPicture(source, masked ? kPlanarSizeRule.masked : kPlanarSizeRule.picture);
}
TSpriteInfoPtr TEGAGraphReader::ReadSpriteInfo(const Source& source) {
    return ReadSprite(source, kPlanarSizeRule.sprite);
}
TPictureInfoPtr TCGAGraphReader::ReadPictureInfo(const Source& source, uint8_t masked) {
    return ReadPicture(source, masked ? kPackedSizeRule.masked : kPackedSizeRule.picture);
}
TSpriteInfoPtr TCGAGraphReader::ReadSpriteInfo(const Source& source) {
    return ReadSprite(source, kPackedSizeRule.sprite);
}

// The expansion stops at the length the chunk states, or where the archive
// ends. A damaged length could claim 2 GiB: the length is capped at what the
// chunk's stored bytes can produce, one byte per coded bit (8 x its stored
// size less the 4 length bytes; a chunk whose size is unknown, the last one
// before a sparse end entry, counts to the archive's end). A sound chunk
// always lies within the cap, so its bytes are unchanged; a length beyond it
// or below 0 marks the chunk as damaged (status 1).
int TEGAGraphReader::ReadNormalChunk(const Source& target, int32_t index) {
    if (!head || !dict || !in || index < 0 || index >= head->EntryCount) return 1;
    int64_t cap = NormalChunkCap(index);
    if (cap < 0) return 1;
    int32_t offset = head->Offsets[static_cast<size_t>(index)];
    uint8_t b[4];
    in->Seek(offset);
    if (in->Read(b, 4) != 4) return 1;
    const int32_t stated = ByteReader(b).s32le();
    if (stated < 0) return 1;
    int32_t length = static_cast<int32_t>(std::min<int64_t>(stated, cap));
    if (length > 0) HuffDecompress(Source(*in), target, *dict, length);
    return stated > cap ? 1 : 0;
}

int64_t TEGAGraphReader::NormalChunkCap(int32_t index) const {
    return in && head ? NormalChunkLimit(*head, index, ArchiveSize()) : -1;
}

int64_t NormalChunkLimit(const TEGAHEAD& head, int32_t index, int64_t archiveSize) {
    if (index < 0 || index >= head.EntryCount) return -1;
    int64_t offset = head.Offsets[static_cast<size_t>(index)];
    if (offset < 0 || archiveSize - offset < 4) return -1;
    int64_t stored = head.Sizes[static_cast<size_t>(index)];
    if (stored <= 0) stored = archiveSize - offset;
    return std::max<int64_t>(stored - 4, 0) * 8;
}

bool TEGAGraphReader::CheckChunk(int32_t index, int32_t expectedSize, uint8_t verbose) {
    auto outcome = [&](const std::string& text, bool result) {
        if (verbose) LogWriteLine(text);
        return result;
    };
    if (verbose) LogWrite("Checking chunk " + std::to_string(index) + " ... ");
    int32_t entries = head ? head->EntryCount : 0;
    if (index < 0 || index >= entries - 1) return outcome("chunk number out of range", false);
    int32_t offset = head->Offsets[static_cast<size_t>(index)];
    if (offset < 0) return outcome("empty", false);
    int64_t archiveSize = ArchiveSize();
    if (offset >= archiveSize) return outcome("past EOF", false);

    int32_t stored = head->Sizes[static_cast<size_t>(index)];
    in->Seek(offset);
    // Without a dictionary nothing can be decoded; a stored size too small
    // for the chunk's own length field leaves a negative count: both are as
    // irregular as a chunk whose codes run out.
    int32_t left = dict ? HuffCheckSize(in.get(), stored, *dict, expectedSize) : -1;
    if (left < 0) return outcome("irregular chunk (illegal expanded size)", false);
    if (left == 0) return outcome("regular chunk", true);

    if (verbose)
        LogWriteLine(std::to_string(left) + " byte" + (left == 1 ? "" : "s") + " left ... let me investigate this.");
    int64_t from = int64_t{offset} + stored - left;
    std::vector<uint8_t> tail(static_cast<size_t>(std::clamp<int64_t>(archiveSize - from, 0, left)));
    in->Seek(from);
    tail.resize(static_cast<size_t>(std::max<int64_t>(in->Read(tail.data(), static_cast<int64_t>(tail.size())), 0)));
    std::function<void(const std::string&)> log;
    if (verbose) log = [](const std::string& line) { LogWriteLine(line); };
    if (ResolveChunkTrailer(left, tail, log) == 0) return outcome("   -> regular chunk", true);
    if (verbose) {
        LogWriteLine("   -> irregular chunk");
        LogWriteLine("");
    }
    return false;
}

bool TEGAGraphReader::IsFontChunk(int32_t index) {
    TDynamicMemoryStream chunk;
    ReadNormalChunk(Source(chunk), index);
    if (chunk.FSize < 770) return false;
    auto bytes = chunk.ToVector();
    ByteReader r(bytes, 2);
    for (int i = 0; i < 256; ++i) {
        uint16_t glyphOffset = r.u16le();
        if (glyphOffset != 0) return glyphOffset == 770;
    }
    return false;
}
