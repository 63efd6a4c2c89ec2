#include "image/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <vector>

#include "image/copy_bytes.h"
#include "image/png_format.h"

namespace {


// Where the chunk being written starts (its length field) and where its data
// starts; one pair per thread, so files can be written from several threads.
thread_local int64_t g_chunkStart = 0;
thread_local int64_t g_dataStart = 0;

// The values of a PNG file are big-endian, whatever stream they go to.
void PutU32(Stream& out, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.Write(b, 4);
}

}  // namespace

uint32_t StreamCRC32(Stream& stream, int64_t count) {
    // zlib's crc32 is the same CRC (reflected 0xEDB88320, preset and final
    // complement), computed several bytes at a time.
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

void WriteBitmapPNG(const TBitmap& bitmap, Stream& out, bool transparency) {
    const TColorTable empty;
    const TColorTable& table = bitmap.fColorTable ? *bitmap.fColorTable : empty;
    const uint32_t w = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.fWidth) : 0;
    const uint32_t h = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.fHeight) : 0;

    // Raw image: every row a filter-type byte 0 (none) and its indices.
    const size_t rawSize = (size_t{w} + 1) * h;
    std::vector<uint8_t> raw(rawSize);
    for (uint32_t y = 0; y < h; ++y) {
        raw[y * (size_t{w} + 1)] = 0;
        CopyPixelRun(&raw[y * (size_t{w} + 1) + 1], bitmap.fPixels.data() + size_t{y} * w, w);
    }

    out.Write(kPngSignature.data(), kPngSignature.size());

    BeginPNGChunk(out, PngChunkType("IHDR"));
    PutU32(out, w);
    PutU32(out, h);
    const uint8_t format[5] = {8, 3, 0, 0, 0};  // depth 8, palette, deflate, no filter, no interlace
    out.Write(format, 5);
    EndPNGChunk(out);

    BeginPNGChunk(out, PngChunkType("PLTE"));
    std::vector<uint8_t> bytes;
    bytes.reserve(table.size() * 3);
    for (uint32_t c : table) {
        bytes.push_back(static_cast<uint8_t>(c >> 16));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
        bytes.push_back(static_cast<uint8_t>(c));
    }
    out.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    EndPNGChunk(out);

    if (transparency) {
        BeginPNGChunk(out, PngChunkType("tRNS"));
        bytes.clear();
        for (uint32_t c : table) bytes.push_back(static_cast<uint8_t>(c >> 24));
        out.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        EndPNGChunk(out);
    }

    BeginPNGChunk(out, PngChunkType("IDAT"));
    // zlib's bound for the input size, so that compression cannot run out of room.
    uLongf packedSize = compressBound(static_cast<uLong>(rawSize));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(rawSize));
    out.Write(packed.data(), static_cast<int64_t>(packedSize));
    EndPNGChunk(out);

    BeginPNGChunk(out, PngChunkType("IEND"));
    EndPNGChunk(out);
}

int SaveBitmapPNG(const TBitmapPtr& bitmap, const std::string& path, uint8_t transparency) {
    if (!bitmap) return 0;
    // Create the file empty, then reopen it for reading too: the CRCs are
    // read back from the written chunks.
    if (auto created = FileStream::Open(path, OpenMode::Write)) created->Close();
    auto file = FileStream::Open(path, OpenMode::ReadWrite);
    if (!file) return 0;
    WriteBitmapPNG(*bitmap, *file, transparency != 0);
    file->Close();
    return 0;
}
