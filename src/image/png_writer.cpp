#include "image/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "image/copy_bytes.h"
#include "image/png_format.h"
#include "streams/memory_stream.h"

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
// then its indices) compressed by zlib at its default level, into a buffer
// of zlib's bound for the input size, so that compression cannot run out of
// room.
std::vector<uint8_t> CompressImage(const TBitmap& bitmap) {
    const uint32_t w = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.fWidth) : 0;
    const uint32_t h = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.fHeight) : 0;
    const size_t rawSize = (size_t{w} + 1) * h;
    std::vector<uint8_t> raw(rawSize);
    for (uint32_t y = 0; y < h; ++y) {
        raw[y * (size_t{w} + 1)] = 0;
        CopyPixelRun(&raw[y * (size_t{w} + 1) + 1], bitmap.fPixels.data() + size_t{y} * w, w);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rawSize));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(rawSize));
    packed.resize(packedSize);
    return packed;
}

int64_t PngFileSize(const TBitmap& bitmap, size_t packedSize, bool transparency) {
    const int64_t n = bitmap.fColorTable ? static_cast<int64_t>(bitmap.fColorTable->size()) : 0;
    return 8 + 25 + (12 + 3 * n) + (transparency ? 12 + n : 0) + (12 + static_cast<int64_t>(packedSize)) + 12;
}

void WriteChunks(const TBitmap& bitmap, const std::vector<uint8_t>& packed, Stream& out, bool transparency) {
    const TColorTable empty;
    const TColorTable& table = bitmap.fColorTable ? *bitmap.fColorTable : empty;
    const uint32_t w = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.fWidth) : 0;
    const uint32_t h = bitmap.HasValidPixels() ? static_cast<uint32_t>(bitmap.fHeight) : 0;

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
    out.Write(packed.data(), static_cast<int64_t>(packed.size()));
    EndPNGChunk(out);

    BeginPNGChunk(out, PngChunkType("IEND"));
    EndPNGChunk(out);
}

}  // namespace

void WriteBitmapPNG(const TBitmap& bitmap, Stream& out, bool transparency) {
    WriteChunks(bitmap, CompressImage(bitmap), out, transparency);
}

int SaveBitmapPNG(const TBitmapPtr& bitmap, const std::string& path, uint8_t transparency) {
    if (!bitmap) return 0;
    auto file = FileStream::Open(path, OpenMode::Write);
    if (!file) return 0;
    // The file is put together in memory, where the chunk CRCs are read back
    // from, and written in one piece: the same bytes as writing and reading
    // back chunk by chunk in the file, without a seek and a flush per chunk.
    const auto packed = CompressImage(*bitmap);
    const int64_t size = PngFileSize(*bitmap, packed.size(), transparency != 0);
    if (size <= INT32_MAX) {
        TMemoryStreamPtr mem = CreateMemoryStream(static_cast<int32_t>(size));
        WriteChunks(*bitmap, packed, *mem, transparency != 0);
        file->Write(mem->FBuffer.data(), mem->FSize);
        file->Close();
        return 0;
    }
    // Beyond what a memory stream holds: straight into the file, read back there.
    file->Close();
    file = FileStream::Open(path, OpenMode::ReadWrite);
    if (!file) return 0;
    WriteChunks(*bitmap, packed, *file, transparency != 0);
    file->Close();
    return 0;
}
