/*
 * Decodes a page file from one copy in memory. LoadVSwap reads the page table, then everything
 * from the file's first byte to the end of its last page into `data`, so a stored offset is
 * directly an index into it. The picture getters start from PageOffset and leave what they cannot
 * read at the fill index, while sounds are found through the table in the last page (SoundPagesOf)
 * and gathered page by page. Export drives these getters over walls, sprites and sounds in turn
 * and collects each file's result in the report.
 */
#include "pagefile/vswap.h"

#include <algorithm>

#include "image/png_writer.h"
#include "names/page_file_names.h"
#include "pagefile/sprite_shape.h"
#include "wav/wav.h"
#include "platform/fs.h"
#include "streams/byte_reader.h"

namespace {

constexpr int kPageSide = 64;

}  // namespace

TColorTable PageFileColors(const TColorTable& table) {
    TColorTable palette(256, 0);
    if (!table.empty()) {
        std::copy_n(table.begin(), std::min<size_t>(table.size(), 256), palette.begin());
    } else {
        // Opaque greys: entry 0x80 becomes 0xFF808080.
        for (uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
    }
    return palette;
}

TColorTable PageFileSpriteColors(const TColorTable& table) {
    TColorTable palette = PageFileColors(table);
    // Only the alpha byte is cleared; the colour under it stays.
    palette[kSpriteTransparent] &= 0x00FFFFFF;
    return palette;
}

// A negative position also reads as 0, so callers may run over damaged offsets without testing
// each one.
uint8_t TVSwap::ReadByte(int64_t& pos) const {
    int64_t p = pos++;
    return p >= 0 && p < static_cast<int64_t>(data.size()) ? data[static_cast<size_t>(p)] : 0;
}

uint16_t TVSwap::ReadShort(int64_t& pos) const {
    // The low byte is read in a statement of its own because both reads advance pos, and their
    // order within one expression would not be fixed. Bytes 34 12 (hex) give 0x1234.
    uint16_t lo = ReadByte(pos);
    return static_cast<uint16_t>(lo | (ReadByte(pos) << 8));
}

uint32_t TVSwap::ReadInt(int64_t& pos) const {
    uint32_t lo = ReadShort(pos);
    return lo | (uint32_t{ReadShort(pos)} << 16);
}

int64_t TVSwap::PageOffset(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= PageOffsets.size()) return -1;
    // The table keeps offsets as signed numbers; read back as unsigned, one above 2 GiB stays
    // positive and -1 can only mean "not in the table".
    return static_cast<uint32_t>(PageOffsets[static_cast<size_t>(page)]);
}

bool TVSwap::HasPage(int page) const {
    const int64_t o = PageOffset(page);
    if (o < 0 || static_cast<size_t>(page) >= PageLengths.size()) return false;
    const uint16_t length = PageLengths[static_cast<size_t>(page)];
    // A page that ends exactly at the end of data still counts as present.
    return length > 0 && o + length <= static_cast<int64_t>(data.size());
}

// Takes 4096 bytes from the page's offset without looking at its stored length, so a shorter page
// shows whatever follows it. Callers that want present pages only ask HasPage first.
TBitmapPtr TVSwap::GetWallBitmap(int page, const TColorTablePtr& table) const {
    TBitmapPtr bmp = CreateBitmap(kPageSide, kPageSide, table, 0);
    int64_t o = PageOffset(page);
    if (o < 0) return bmp;
    // Pixel (x, y) is byte 64 x + y: the page is stored column by column.
    // Bytes past the end of the file leave their pixels 0.
    for (int x = 0; x < kPageSide; ++x) {
        for (int y = 0; y < kPageSide; ++y) {
            // Pixel (2, 5) comes from page byte 64 x 2 + 5 = 133 and goes to bitmap index 5 x 64 +
            // 2 = 322.
            int64_t p = o + kPageSide * x + y;
            // The position only grows, so the first one past the end finishes the whole picture.
            if (p >= static_cast<int64_t>(data.size())) return bmp;
            bmp->FPixels[static_cast<size_t>(y * kPageSide + x)] = data[static_cast<size_t>(p)];
        }
    }
    return bmp;
}

TBitmapPtr TVSwap::GetSpriteBitmap(int page, const TColorTablePtr& table) const {
    TBitmapPtr bmp = CreateBitmap(kPageSide, kPageSide, table, kSpriteTransparent);
    if (page < SpriteStart || page >= SoundStart || page >= ChunksTotal) return bmp;
    const int64_t o = PageOffset(page);
    // subspan needs an offset inside data, so this test must come before the call below.
    if (o < 0 || o >= static_cast<int64_t>(data.size())) return bmp;
    // A post's pixels are addressed from the page's start and may lie
    // anywhere in the file after it.
    DrawSpriteShape(std::span<const uint8_t>(data).subspan(static_cast<size_t>(o)), bmp->FPixels);
    return bmp;
}

std::span<const uint8_t> TVSwap::PageBytes(int page) const {
    if (!HasPage(page)) return {};
    return std::span<const uint8_t>(data).subspan(static_cast<size_t>(PageOffset(page)),
                                                  PageLengths[static_cast<size_t>(page)]);
}

// Each sound has four bytes in the last page: its first page counted from SoundStart, then its
// length in bytes. The first page is returned as a page number of the whole file and is not
// checked here.
TVSwap::TSoundPages TVSwap::SoundPagesOf(int n) const {
    TSoundPages pages;
    if (n < 0 || n >= SoundCount) return pages;
    int64_t p = PageOffset(LastChunk);
    if (p < 0) return pages;
    p += 4 * int64_t{n};
    pages.first = SoundStart + ReadShort(p);
    pages.length = ReadShort(p);
    // Rounded up: 10000 bytes take (10000 + 4095) / 4096 = 3 pages, and a length of 0 takes none.
    pages.count = static_cast<int>((pages.length + kPageBytes - 1) / kPageBytes);
    return pages;
}

TAudioSamplePtr TVSwap::GetSoundSample(int n) const {
    const TSoundPages pages = SoundPagesOf(n);
    // The number is tested again because a refused one comes back with first page 0, which may
    // well be present.
    if (n < 0 || n >= SoundCount || !HasPage(pages.first)) return nullptr;
    std::vector<uint8_t> samples;
    samples.reserve(pages.length);
    for (int k = 0; k < pages.count; ++k) {
        // A sound of 10000 bytes takes 4096, 4096 and then 1808.
        const size_t share = std::min<size_t>(kPageBytes, pages.length - samples.size());
        const std::span<const uint8_t> page = PageBytes(pages.first + k);
        samples.insert(samples.end(), page.begin(),
                       page.begin() + static_cast<ptrdiff_t>(std::min(share, page.size())));
        // Going on after a short page would join samples that do not belong together.
        if (page.size() < share) break;
    }
    // Sized by what was gathered, which may be less than the table's length.
    TAudioSamplePtr sample = CreateAudioSample(static_cast<int32_t>(samples.size()), kPageFileSoundRate, SF_MONO8);
    sample->Samples = std::move(samples);
    return sample;
}

TStatus TVSwap::Export(const std::string& directory, const TColorTable& table) const {
    TWriteReport report;
    return Export(directory, table, report);
}

TStatus TVSwap::Export(const std::string& directory, const TColorTable& table, TWriteReport& report) const {
    // The report may already hold another export's files: only ours count here.
    const size_t unwrittenBefore = report.Unwritten().size();
    // A directory that cannot be made fails each file's write, which the report names.
    static_cast<void>(CreateDirectories(directory));
    auto walls = std::make_shared<TColorTable>(PageFileColors(table));
    auto sprites = std::make_shared<TColorTable>(PageFileSpriteColors(table));
    auto png = [&](const TBitmapPtr& bitmap, const std::string& name, bool transparency) {
        if (bitmap) report.Add(SaveBitmapPNGFile(*bitmap, directory + "/" + name, transparency));
    };
    // Both picture loops also stop at ChunksTotal, since the start numbers come from the file and
    // may exceed its page count.
    for (int i = 0; i < SpriteStart && i < ChunksTotal; ++i)
        if (HasPage(i)) png(GetWallBitmap(i, walls), WallFileName(i), false);
    for (int i = SpriteStart; i < SoundStart && i < ChunksTotal; ++i)
        if (HasPage(i)) png(GetSpriteBitmap(i, sprites), PageSpriteFileName(i - SpriteStart), true);
    for (int n = 0; n < SoundCount; ++n) {
        if (auto sample = GetSoundSample(n))
            report.Add(SaveAudioSampleWAVFile(*sample, directory + "/" + SoundFileName(n)));
    }
    // Files are added in export order, so the entry at unwrittenBefore is the first failure of
    // this export and not of an earlier one.
    const std::vector<std::string> unwritten = report.Unwritten();
    if (unwritten.size() == unwrittenBefore) return TStatus::Ok();
    return TStatus::Fail(unwritten[unwrittenBefore]);
}

TOutcome<TVSwapPtr> LoadVSwap(const TSource& source) {
    TOpenedSource in(source, TOpenMode::Read);
    if (!in)
        return TOutcome<TVSwapPtr>::Fail(source.Location().empty() ? "cannot be read"
                                                                   : source.Location() + ": cannot be read");
    const TOutcome<TVSwapPtr> tooShort = TOutcome<TVSwapPtr>::Fail("VSWAP Error: data size is larger than file!");
    const int64_t start = in->Pos();
    const int64_t available = in->Size() - start;
    auto v = std::make_shared<TVSwap>();
    // The page table itself must fit in the file: a file cut inside it ends
    // before its pages too. Every read below is checked against the size
    // first, so none of them can come short.
    if (available < 6) return tooShort;
    uint8_t counts[6];
    if (in->ReadAvailable(counts, 6) != 6) return tooShort;
    TByteReader head(counts);
    v->ChunksTotal = head.u16le();
    v->SpriteStart = head.u16le();
    v->SoundStart = head.u16le();
    std::vector<uint8_t> table(6 * size_t{v->ChunksTotal});
    const auto tableBytes = static_cast<int64_t>(table.size());
    // Six bytes per page: all the offsets (4 each) come first, then all the lengths (2 each),
    // which is why they are read in two loops below.
    if (6 + tableBytes > available || in->ReadAvailable(table.data(), tableBytes) != tableBytes) return tooShort;
    TByteReader r(table);
    v->PageOffsets.resize(v->ChunksTotal);
    v->PageLengths.resize(v->ChunksTotal);
    for (auto& o : v->PageOffsets) o = r.s32le();
    for (auto& l : v->PageLengths) l = r.u16le();
    // A file without pages has no sound table and no data.
    if (v->ChunksTotal == 0) return v;
    v->LastChunk = static_cast<uint16_t>(v->ChunksTotal - 1);
    // Four bytes per sound; a remainder of one to three bytes is not counted as an entry.
    v->SoundCount = static_cast<uint16_t>(v->PageLengths[v->LastChunk] / 4);
    // Back to the start, because offsets count from the file's first byte and the header must
    // therefore be part of data.
    in->Seek(start);
    // The last page is taken as the end of the file's contents: bytes after it are not loaded, and
    // a page lying beyond it reads as absent. The size is compared with the file before the buffer
    // is made, so a damaged offset does not ask for gigabytes.
    const int64_t size = int64_t{static_cast<uint32_t>(v->PageOffsets[v->LastChunk])} + v->PageLengths[v->LastChunk];
    if (size > available) return tooShort;
    v->data.resize(static_cast<size_t>(size));
    if (in->ReadAvailable(v->data.data(), size) != size) return tooShort;
    return v;
}
