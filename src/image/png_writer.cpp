#include "image/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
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
void PutU32(Stream& out, uint32_t v) {
    uint8_t b[4];
    ByteWriter::StoreBE(b, v);
    out.Write(b, 4);
}

}  // namespace

uint32_t StreamCRC32(Stream& stream, int64_t count) {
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

void BeginPNGChunk(Stream& out, uint32_t type) {
    g_chunkStart = out.Pos();
    PutU32(out, 0);
    PutU32(out, type);
    g_dataStart = out.Pos();
}

void EndPNGChunk(Stream& out) {
    const int64_t e = out.Pos();
    out.Seek(g_chunkStart);
    PutU32(out, static_cast<uint32_t>(e - g_dataStart));
    out.Seek(g_chunkStart + 4);
    const uint32_t crc = StreamCRC32(out, e - g_chunkStart - 4);
    out.Seek(e);
    PutU32(out, crc);
}

namespace {

// The IDAT data: the raw image (each row a filter-type byte 0, no filter,
// then its bytes) compressed by zlib at its default level, into a buffer of
// zlib's bound for the input size, so that compression cannot run out of
// room. rowBytes(y) gives row y's bytes.
template <typename RowBytes>
std::vector<uint8_t> CompressRows(uint32_t h, size_t rowSize, RowBytes rowBytes) {
    const size_t rawSize = (rowSize + 1) * h;
    std::vector<uint8_t> raw(rawSize);
    for (uint32_t y = 0; y < h; ++y) {
        raw[y * (rowSize + 1)] = 0;
        CopyPixelRun(&raw[y * (rowSize + 1) + 1], rowBytes(y), rowSize);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rawSize));
    std::vector<uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(rawSize)) != Z_OK) packedSize = 0;
    packed.resize(packedSize);
    return packed;
}

// What a file holds: an indexed image has a colour table (PLTE, and tRNS
// when asked for); a true-colour one has none.
struct PngImage {
    uint32_t Width = 0, Height = 0;
    uint8_t ColourType = 3;              // 3 palette, 2 RGB, 6 RGBA
    const TColorTable* Palette = nullptr;
    bool Transparency = false;
    std::vector<uint8_t> Packed;  // the IDAT data

    int64_t FileSize() const {
        const int64_t n = Palette ? static_cast<int64_t>(Palette->size()) : 0;
        return 8 + 25 + (Palette ? 12 + 3 * n : 0) + (Transparency ? 12 + n : 0) +
               (12 + static_cast<int64_t>(Packed.size())) + 12;
    }
};

PngImage IndexedImage(const TBitmap& bitmap, bool transparency) {
    static const TColorTable kEmpty;
    PngImage png;
    png.Width = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.fWidth) : 0;
    png.Height = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.fHeight) : 0;
    png.Palette = bitmap.fColorTable ? bitmap.fColorTable.get() : &kEmpty;
    png.Transparency = transparency;
    png.Packed = CompressRows(png.Height, png.Width,
                              [&](uint32_t y) { return bitmap.fPixels.data() + size_t{y} * png.Width; });
    return png;
}

PngImage TrueColourImage(const Pixmap& pixmap) {
    PngImage png;
    png.Width = static_cast<uint32_t>(std::max(pixmap.Width(), 0));
    png.Height = static_cast<uint32_t>(std::max(pixmap.Height(), 0));
    png.ColourType = pixmap.BytesPerPixel() == 4 ? 6 : 2;
    png.Packed = CompressRows(png.Height, size_t{png.Width} * static_cast<size_t>(pixmap.BytesPerPixel()),
                              [&](uint32_t y) { return pixmap.Row(static_cast<int>(y)); });
    return png;
}

void WriteChunks(const PngImage& png, Stream& out) {
    out.Write(kPngSignature.data(), kPngSignature.size());

    BeginPNGChunk(out, PngChunkType("IHDR"));
    PutU32(out, png.Width);
    PutU32(out, png.Height);
    // depth 8, colour type, deflate, no filter, no interlace
    const uint8_t format[5] = {8, png.ColourType, 0, 0, 0};
    out.Write(format, 5);
    EndPNGChunk(out);

    std::vector<uint8_t> bytes;
    if (png.Palette) {
        BeginPNGChunk(out, PngChunkType("PLTE"));
        bytes.reserve(png.Palette->size() * 3);
        for (uint32_t c : *png.Palette) {
            bytes.push_back(static_cast<uint8_t>(c >> 16));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
            bytes.push_back(static_cast<uint8_t>(c));
        }
        out.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        EndPNGChunk(out);
    }

    if (png.Palette && png.Transparency) {
        // The alpha of every entry, even when all are opaque.
        BeginPNGChunk(out, PngChunkType("tRNS"));
        bytes.clear();
        for (uint32_t c : *png.Palette) bytes.push_back(static_cast<uint8_t>(c >> 24));
        out.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        EndPNGChunk(out);
    }

    BeginPNGChunk(out, PngChunkType("IDAT"));
    out.Write(png.Packed.data(), static_cast<int64_t>(png.Packed.size()));
    EndPNGChunk(out);

    BeginPNGChunk(out, PngChunkType("IEND"));
    EndPNGChunk(out);
}

// The file is put together in memory, where the chunk CRCs are read back
// from, and written in one piece: the same bytes as writing and reading back
// chunk by chunk in the file, without a seek and a flush per chunk.
Status SavePNGFile(const PngImage& png, const std::string& path) {
    // Under a temporary name until complete: a full disk or an unwritable
    // directory leaves no empty or truncated image behind.
    AtomicFileWriter file(path);
    const int64_t size = png.FileSize();
    if (size <= INT32_MAX) {
        TMemoryStreamPtr mem = CreateMemoryStream(static_cast<int32_t>(size));
        WriteChunks(png, *mem);
        file.Write(mem->FBuffer.data(), mem->FSize);
    } else {
        // Beyond what a memory stream holds: straight into the file, read back there.
        WriteChunks(png, file);
    }
    return file.Commit();
}

}  // namespace

void WriteBitmapPNG(const TBitmap& bitmap, Stream& out, bool transparency) {
    WriteChunks(IndexedImage(bitmap, transparency), out);
}

Status SaveBitmapPNGFile(const TBitmap& bitmap, const std::string& path, bool transparency) {
    return SavePNGFile(IndexedImage(bitmap, transparency), path);
}

Status SaveBitmapPNG(const TBitmapPtr& bitmap, const std::string& path, uint8_t transparency) {
    if (!bitmap) return Status::Ok();
    return SaveBitmapPNGFile(*bitmap, path, transparency != 0);
}

Status SavePixmapPNG(const Pixmap& pixmap, const std::string& path) {
    const PngImage png = TrueColourImage(pixmap);
    if (png.Packed.empty()) return FileWriteFailure(path, "the pixmap has no true-colour form");
    return SavePNGFile(png, path);
}
