#include "image/png_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

#include "image/copy_bytes.h"
#include "image/png_format.h"
#include "platform/atomic_file.h"
#include "streams/byte_writer.h"
#include "streams/memory_stream.h"

namespace {

// Where the chunk being written starts (its length field) and where its data
// starts; one pair per thread, so files can be written from several threads.
thread_local int64_t g_chunkStart = 0;
thread_local int64_t g_dataStart = 0;

// The values of a PNG file are big-endian, whatever stream they go to.
void PutU32(TStream& out, uint32_t v) {
    uint8_t b[4];
    TByteWriter::StoreBE(b, v);
    out.Write(b, 4);
}

}  // namespace

uint32_t StreamCRC32(TStream& stream, int64_t count) {
    // zlib's crc32 is the same CRC (reflected 0xEDB88320, preset and final
    // complement), computed several bytes at a time.
    if (auto* mem = dynamic_cast<TMemoryStream*>(&stream); mem && !dynamic_cast<TDynamicMemoryStream*>(mem)) {
        // A fixed memory stream is read in place.
        const int64_t at = std::max<int64_t>(mem->FPos, 0);
        const int64_t n = std::clamp<int64_t>(count, 0, mem->FSize - at);
        if (mem->FPos < 0 || n <= 0) return static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), mem->FBuffer.data() + at, static_cast<uInt>(n));
        mem->FPos = static_cast<int32_t>(at + n);
        return static_cast<uint32_t>(crc);
    }
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(count, 0), 1 << 16)));
    uLong crc = crc32(0L, Z_NULL, 0);
    while (count > 0) {
        int64_t got = stream.Read(buf.data(), std::min<int64_t>(count, static_cast<int64_t>(buf.size())));
        if (got <= 0) break;
        crc = crc32(crc, buf.data(), static_cast<uInt>(got));
        count -= got;
    }
    return static_cast<uint32_t>(crc);
}

void BeginPNGChunk(TStream& out, uint32_t type) {
    g_chunkStart = out.Pos();
    PutU32(out, 0);
    PutU32(out, type);
    g_dataStart = out.Pos();
}

void EndPNGChunk(TStream& out) {
    const int64_t e = out.Pos();
    out.Seek(g_chunkStart);
    PutU32(out, static_cast<uint32_t>(e - g_dataStart));
    out.Seek(g_chunkStart + 4);
    const uint32_t crc = StreamCRC32(out, e - g_chunkStart - 4);
    out.Seek(e);
    PutU32(out, crc);
}

struct TPngRowWriter::TZlib {
    z_stream Stream{};
    bool Open = false;
};

namespace {
// Pieces of this size go to the stream; a file smaller than this goes out
// in one write.
constexpr size_t kPieceBytes = size_t{256} << 10;
// Rows are handed to zlib in batches of about this many bytes.
constexpr size_t kBatchBytes = size_t{64} << 10;
// An image given whole in one call and no larger than this (with its
// filter bytes) is compressed in one piece by libdeflate, two to three
// times faster than zlib at the same level and ratio; larger images and
// those given in pieces stream through zlib.
constexpr size_t kWholeImageBytes = size_t{1} << 20;
// libdeflate's level like zlib's default.
constexpr int kDeflateLevel = 6;

// libdeflate's compressors (a few hundred kilobytes of tables each), kept
// for the next image: as many as compress at once, at most kKeptCompressors.
constexpr size_t kKeptCompressors = 8;
std::mutex g_compressorsMutex;
// Freed when the program ends, so that no compressor outlives the list
// that knew it.
struct TKeptCompressors : std::vector<libdeflate_compressor*> {
    ~TKeptCompressors() {
        for (libdeflate_compressor* c : *this) libdeflate_free_compressor(c);
    }
};
TKeptCompressors g_compressors;

libdeflate_compressor* TakeCompressor() {
    {
        std::lock_guard lock(g_compressorsMutex);
        if (!g_compressors.empty()) {
            libdeflate_compressor* c = g_compressors.back();
            g_compressors.pop_back();
            return c;
        }
    }
    return libdeflate_alloc_compressor(kDeflateLevel);
}

void GiveBackCompressor(libdeflate_compressor* c) {
    if (!c) return;
    {
        std::lock_guard lock(g_compressorsMutex);
        if (g_compressors.size() < kKeptCompressors) {
            g_compressors.push_back(c);
            return;
        }
    }
    libdeflate_free_compressor(c);
}
}  // namespace

TPngRowWriter::TPngRowWriter(TStream& out, const TPngLayout& layout)
    : out_(out), layout_(layout), z_(std::make_unique<TZlib>()) {
    start_ = out_.Pos();
    // The chunks before the image data, framed in memory where their CRCs
    // are read back from.
    const int64_t n = layout_.Palette ? static_cast<int64_t>(layout_.Palette->size()) : 0;
    const int64_t head =
        8 + 25 + (layout_.Palette ? 12 + 3 * n : 0) + (layout_.Palette && layout_.Transparency ? 12 + n : 0);
    TMemoryStreamPtr mem = CreateMemoryStream(static_cast<int32_t>(head));
    TStream& h = *mem;
    h.Write(kPngSignature.data(), kPngSignature.size());
    BeginPNGChunk(h, PngChunkType("IHDR"));
    PutU32(h, layout_.Width);
    PutU32(h, layout_.Height);
    // depth 8, colour type, deflate, no filter, no interlace
    const uint8_t format[5] = {8, layout_.ColourType, 0, 0, 0};
    h.Write(format, 5);
    EndPNGChunk(h);
    std::vector<uint8_t> bytes;
    if (layout_.Palette) {
        BeginPNGChunk(h, PngChunkType("PLTE"));
        bytes.reserve(layout_.Palette->size() * 3);
        for (uint32_t c : *layout_.Palette) {
            bytes.push_back(static_cast<uint8_t>(c >> 16));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
            bytes.push_back(static_cast<uint8_t>(c));
        }
        h.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        EndPNGChunk(h);
    }
    if (layout_.Palette && layout_.Transparency) {
        // The alpha of every entry, even when all are opaque.
        BeginPNGChunk(h, PngChunkType("tRNS"));
        bytes.clear();
        for (uint32_t c : *layout_.Palette) bytes.push_back(static_cast<uint8_t>(c >> 24));
        h.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        EndPNGChunk(h);
    }
    pending_.assign(mem->FBuffer.data(), mem->FBuffer.data() + mem->FSize);
    // The IDAT chunk: its length patched at the end, its CRC kept as the
    // data comes.
    lengthAt_ = pending_.size();
    const uint8_t idat[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
    pending_.insert(pending_.end(), idat, idat + 8);
    crc_ = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), idat + 4, 4));
    // The settings of zlib's compress: default level, window and strategy.
    z_->Open = deflateInit(&z_->Stream, Z_DEFAULT_COMPRESSION) == Z_OK;
    failed_ = !z_->Open;
}

TPngRowWriter::~TPngRowWriter() {
    if (z_->Open) deflateEnd(&z_->Stream);
}

void TPngRowWriter::Deflate(const uint8_t* data, size_t size, int flush) {
    if (failed_) return;
    z_stream& z = z_->Stream;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    for (;;) {
        const size_t at = pending_.size();
        const size_t room = std::max<size_t>(deflateBound(&z, z.avail_in), 16 << 10);
        pending_.resize(at + room);
        z.next_out = pending_.data() + at;
        z.avail_out = static_cast<uInt>(room);
        const int r = deflate(&z, flush);
        const size_t made = room - z.avail_out;
        pending_.resize(at + made);
        crc_ = static_cast<uint32_t>(crc32(crc_, pending_.data() + at, static_cast<uInt>(made)));
        dataSize_ += made;
        if (r == Z_STREAM_ERROR) {
            failed_ = true;
            return;
        }
        if (flush == Z_FINISH ? r == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) break;
    }
    Drain(false);
}

void TPngRowWriter::Drain(bool all) {
    if (pending_.empty() || (!all && pending_.size() < kPieceBytes)) return;
    out_.Write(pending_.data(), static_cast<int64_t>(pending_.size()));
    written_ += pending_.size();
    pending_.clear();
}

bool TPngRowWriter::DeflateWhole(const uint8_t* first, size_t stride) {
    const size_t rowBytes = layout_.RowBytes();
    raw_.resize(size_t{layout_.Height} * (rowBytes + 1));
    for (uint32_t y = 0; y < layout_.Height; ++y) {
        raw_[y * (rowBytes + 1)] = 0;  // filter type 0, none
        CopyPixelRun(&raw_[y * (rowBytes + 1) + 1], first + y * stride, rowBytes);
    }
    libdeflate_compressor* c = TakeCompressor();
    if (!c) return false;
    const size_t at = pending_.size();
    pending_.resize(at + libdeflate_zlib_compress_bound(c, raw_.size()));
    const size_t made =
        libdeflate_zlib_compress(c, raw_.data(), raw_.size(), pending_.data() + at, pending_.size() - at);
    GiveBackCompressor(c);
    if (made == 0) {
        pending_.resize(at);
        return false;
    }
    pending_.resize(at + made);
    crc_ = static_cast<uint32_t>(crc32(crc_, pending_.data() + at, static_cast<uInt>(made)));
    dataSize_ += made;
    rows_ = layout_.Height;
    whole_ = true;
    return true;
}

void TPngRowWriter::AddRows(const uint8_t* first, size_t stride, uint32_t count) {
    const size_t rowBytes = layout_.RowBytes();
    if (rows_ == 0 && count >= layout_.Height && layout_.Height > 0 &&
        size_t{layout_.Height} * (rowBytes + 1) <= kWholeImageBytes && DeflateWhole(first, stride))
        return;
    count = std::min(count, layout_.Height - rows_);
    const uint32_t batch = static_cast<uint32_t>(std::max<size_t>(1, kBatchBytes / (rowBytes + 1)));
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(batch, count - done);
        raw_.resize(n * (rowBytes + 1));
        for (uint32_t y = 0; y < n; ++y) {
            raw_[y * (rowBytes + 1)] = 0;  // filter type 0, none
            CopyPixelRun(&raw_[y * (rowBytes + 1) + 1], first + (done + y) * stride, rowBytes);
        }
        Deflate(raw_.data(), raw_.size(), Z_NO_FLUSH);
        done += n;
    }
    rows_ += count;
}

TStatus TPngRowWriter::Finish() {
    if (rows_ != layout_.Height) return TStatus::Fail("the image lacks rows");
    if (!whole_) Deflate(nullptr, 0, Z_FINISH);
    if (failed_) return TStatus::Fail("the image could not be compressed");
    uint8_t tail[16];
    TByteWriter::StoreBE(std::span(tail, 4), crc_);
    const uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    std::memcpy(tail + 4, iend, 12);
    pending_.insert(pending_.end(), tail, tail + 16);
    uint8_t length[4];
    TByteWriter::StoreBE(length, static_cast<uint32_t>(dataSize_));
    if (written_ <= lengthAt_) {
        // The length is still in memory: the file's rest goes out in one write.
        std::memcpy(pending_.data() + (lengthAt_ - written_), length, 4);
        Drain(true);
        return TStatus::Ok();
    }
    Drain(true);
    const int64_t end = out_.Pos();
    out_.Seek(start_ + static_cast<int64_t>(lengthAt_));
    out_.Write(length, 4);
    out_.Seek(end);
    return TStatus::Ok();
}

namespace {

TPngLayout IndexedLayout(const TBitmap& bitmap, bool transparency) {
    static const TColorTable kEmpty;
    TPngLayout png;
    png.Width = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.FWidth) : 0;
    png.Height = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.FHeight) : 0;
    png.Palette = bitmap.FColorTable ? bitmap.FColorTable.get() : &kEmpty;
    png.Transparency = transparency;
    return png;
}

TStatus WriteIndexed(const TBitmap& bitmap, TStream& out, bool transparency) {
    TPngRowWriter png(out, IndexedLayout(bitmap, transparency));
    if (bitmap.HasValidPixels())
        png.AddRows(bitmap.FPixels.data(), static_cast<size_t>(bitmap.FWidth), static_cast<uint32_t>(bitmap.FHeight));
    return png.Finish();
}

// Under a temporary name until complete: a full disk or an unwritable
// directory leaves no empty or truncated image behind.
template <typename Write>
TStatus SaveFile(const std::string& path, Write write) {
    TAtomicFileWriter file(path);
    if (const TStatus made = write(file); !made) {
        file.Abandon();
        return FileWriteFailure(path, made.error());
    }
    return file.Commit();
}

}  // namespace

void WriteBitmapPNG(const TBitmap& bitmap, TStream& out, bool transparency) {
    (void)WriteIndexed(bitmap, out, transparency);
}

TStatus SaveBitmapPNGFile(const TBitmap& bitmap, const std::string& path, bool transparency) {
    return SaveFile(path, [&](TStream& out) { return WriteIndexed(bitmap, out, transparency); });
}

TStatus SaveBitmapPNG(const TBitmapPtr& bitmap, const std::string& path, uint8_t transparency) {
    if (!bitmap) return TStatus::Ok();
    return SaveBitmapPNGFile(*bitmap, path, transparency != 0);
}

TStatus SavePixmapPNG(const TPixmap& pixmap, const std::string& path) {
    TPngLayout layout;
    layout.Width = static_cast<uint32_t>(std::max(pixmap.Width(), 0));
    layout.Height = static_cast<uint32_t>(std::max(pixmap.Height(), 0));
    layout.ColourType = pixmap.BytesPerPixel() == 4 ? 6 : 2;
    if (pixmap.BytesPerPixel() < 3 || layout.Width == 0 || layout.Height == 0)
        return FileWriteFailure(path, "the pixmap has no true-colour form");
    return SaveFile(path, [&](TStream& out) {
        TPngRowWriter png(out, layout);
        png.AddRows(pixmap.Row(0), static_cast<size_t>(pixmap.Pitch()), layout.Height);
        return png.Finish();
    });
}
