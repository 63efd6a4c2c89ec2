#include "pagefile/vswap.h"

#include <algorithm>

#include "image/png_writer.h"
#include "names/page_file_names.h"
#include "pagefile/wav.h"
#include "platform/fs.h"
#include "streams/byte_reader.h"

namespace {

constexpr int kPageSide = 64;
constexpr int kMaxPostsPerColumn = 64;
constexpr int kSoundRate = 7000;

}  // namespace

uint8_t TVSwap::ReadByte(int64_t& pos) const {
    int64_t p = pos++;
    return p >= 0 && p < static_cast<int64_t>(data.size()) ? data[static_cast<size_t>(p)] : 0;
}

uint16_t TVSwap::ReadShort(int64_t& pos) const {
    uint16_t lo = ReadByte(pos);
    return static_cast<uint16_t>(lo | (ReadByte(pos) << 8));
}

uint32_t TVSwap::ReadInt(int64_t& pos) const {
    uint32_t lo = ReadShort(pos);
    return lo | (uint32_t{ReadShort(pos)} << 16);
}

int64_t TVSwap::PageOffset(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= PageOffsets.size()) return -1;
    return static_cast<uint32_t>(PageOffsets[static_cast<size_t>(page)]);
}

bool TVSwap::HasPage(int page) const {
    const int64_t o = PageOffset(page);
    if (o < 0 || static_cast<size_t>(page) >= PageLengths.size()) return false;
    const uint16_t length = PageLengths[static_cast<size_t>(page)];
    return length > 0 && o + length <= static_cast<int64_t>(data.size());
}

TBitmapPtr TVSwap::GetWallBitmap(int page, const TColorTablePtr& table) const {
    TBitmapPtr bmp = CreateBitmap(kPageSide, kPageSide, table, 0);
    int64_t o = PageOffset(page);
    if (o < 0) return bmp;
    // Pixel (x, y) is byte 64 x + y: the page is stored column by column.
    // Bytes past the end of the file leave their pixels 0.
    for (int x = 0; x < kPageSide; ++x) {
        for (int y = 0; y < kPageSide; ++y) {
            int64_t p = o + kPageSide * x + y;
            if (p >= static_cast<int64_t>(data.size())) return bmp;
            bmp->fPixels[static_cast<size_t>(y * kPageSide + x)] = data[static_cast<size_t>(p)];
        }
    }
    return bmp;
}

TBitmapPtr TVSwap::GetSpriteBitmap(int page, const TColorTablePtr& table) const {
    TBitmapPtr bmp = CreateBitmap(kPageSide, kPageSide, table, 255);
    if (page < SpriteStart || page >= SoundStart || page >= ChunksTotal) return bmp;
    const int64_t o = PageOffset(page);
    if (o < 0) return bmp;
    const int64_t size = static_cast<int64_t>(data.size());
    int64_t p = o;
    const int left = ReadShort(p);
    const int right = ReadShort(p);
    // Columns outside the 64 of the page are not drawn, so the column list is
    // walked only as far as the page's right edge.
    for (int x = left; x <= right && x < kPageSide; ++x) {
        int64_t q = o + 4 + 2 * int64_t{x - left};
        if (q + 2 > size) break;
        p = o + ReadShort(q);
        for (int post = 0; post < kMaxPostsPerColumn; ++post) {
            if (p + 2 > size) break;
            int end = ReadShort(p) / 2;
            if (end == 0) break;
            uint16_t base = ReadShort(p);
            int start = ReadShort(p) / 2;
            // The row's pixel is at page offset (base + row) modulo 65536:
            // the base may lie below the start row.
            int64_t src = o + static_cast<uint16_t>(base + start);
            for (int r = start; r < end && r < kPageSide; ++r, ++src) {
                if (src >= size) break;
                bmp->fPixels[static_cast<size_t>(r * kPageSide + x)] = data[static_cast<size_t>(src)];
            }
        }
    }
    return bmp;
}

AudioSamplePtr TVSwap::GetSoundSample(int n) const {
    if (n < 0 || n >= SoundCount) return nullptr;
    int64_t p = PageOffset(LastChunk);
    if (p < 0) return nullptr;
    p += 4 * int64_t{n};
    const int startPage = ReadShort(p);
    const int length = ReadShort(p);
    const int64_t o = PageOffset(SoundStart + startPage);
    if (o < 0 || o >= static_cast<int64_t>(data.size())) return nullptr;
    // A sound's pages follow each other in the file, so it is one run of
    // bytes; a run that would pass the end of the file is cut there.
    const int64_t available = std::min<int64_t>(length, static_cast<int64_t>(data.size()) - o);
    AudioSamplePtr sample = CreateAudioSample(static_cast<int32_t>(available), kSoundRate, SF_MONO8);
    std::copy_n(data.begin() + o, available, sample->Samples.begin());
    return sample;
}

int TVSwap::Export(const std::string& directory, const TColorTable& table) const {
    WriteReport report;
    return Export(directory, table, report);
}

int TVSwap::Export(const std::string& directory, const TColorTable& table, WriteReport& report) const {
    CreateDirectories(directory);
    auto palette = std::make_shared<TColorTable>(256, 0);
    if (!table.empty()) {
        std::copy_n(table.begin(), std::min<size_t>(table.size(), 256), palette->begin());
    } else {
        for (uint32_t i = 0; i < 256; ++i) (*palette)[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
    }
    auto png = [&](const TBitmapPtr& bitmap, const std::string& path, bool transparency) {
        if (bitmap) report.Add(SaveBitmapPNGFile(*bitmap, path, transparency));
    };
    for (int i = 0; i < SpriteStart; ++i) png(GetWallBitmap(i, palette), directory + "/" + WallFileName(i), false);
    (*palette)[255] &= 0x00FFFFFF;
    for (int i = SpriteStart; i < SoundStart; ++i)
        png(GetSpriteBitmap(i, palette), directory + "/" + PageSpriteFileName(i - SpriteStart), true);
    for (int n = 0; n < SoundCount; ++n) {
        if (auto sample = GetSoundSample(n))
            report.Add(SaveAudioSampleWAVFile(*sample, directory + "/" + SoundFileName(n)));
    }
    return report.Ok() ? 0 : 1;
}

TVSwapPtr LoadVSwap(const Source& source) {
    OpenedSource in(source, OpenMode::Read);
    if (!in) return nullptr;
    static const char* kTooShort = "VSWAP Error: data size is larger than file!";
    const int64_t start = in->Pos();
    const int64_t available = in->Size() - start;
    auto v = std::make_shared<TVSwap>();
    // The page table itself must fit in the file: a file cut inside it ends
    // before its pages too.
    auto need = [&](int64_t bytes) {
        if (bytes > available) throw VSwapError(kTooShort);
    };
    need(6);
    uint8_t counts[6];
    in->ReadExact(counts, 6);
    ByteReader head(counts);
    v->ChunksTotal = head.u16le();
    v->SpriteStart = head.u16le();
    v->SoundStart = head.u16le();
    need(6 + 6 * int64_t{v->ChunksTotal});
    std::vector<uint8_t> table(6 * size_t{v->ChunksTotal});
    in->ReadExact(table.data(), static_cast<int64_t>(table.size()));
    ByteReader r(table);
    v->PageOffsets.resize(v->ChunksTotal);
    v->PageLengths.resize(v->ChunksTotal);
    for (auto& o : v->PageOffsets) o = r.s32le();
    for (auto& l : v->PageLengths) l = r.u16le();
    // A file without pages has no sound table and no data.
    if (v->ChunksTotal == 0) return v;
    v->LastChunk = static_cast<uint16_t>(v->ChunksTotal - 1);
    v->SoundCount = static_cast<uint16_t>(v->PageLengths[v->LastChunk] / 4);
    in->Seek(start);
    const int64_t size = int64_t{static_cast<uint32_t>(v->PageOffsets[v->LastChunk])} + v->PageLengths[v->LastChunk];
    need(size);
    v->data.resize(static_cast<size_t>(size));
    in->ReadExact(v->data.data(), size);
    return v;
}
