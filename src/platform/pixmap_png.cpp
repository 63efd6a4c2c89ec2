/*
 * Encodes a pixmap in memory as a complete PNG and writes it in a single call. The rows are first
 * gathered into one buffer, each with a filter byte in front, and compressed by zlib. PutChunk
 * then frames the header, the pixels and the end mark in the order PNG requires. The file is
 * opened only after all this has worked, so a failed compression leaves an existing file as it
 * was.
 */
#include "platform/pixmap_png.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/stream.h"

namespace {
void PutU32BE(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Length, type, data, CRC over type and data.
void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    PutU32BE(out, static_cast<uint32_t>(size));
    // An index, not a pointer, because the inserts below may move the buffer.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + size));
    PutU32BE(out, static_cast<uint32_t>(crc));
}
}  // namespace

bool SavePixmapPNG(const Pixmap& pixmap, const std::string& path) {
    const int w = pixmap.Width(), h = pixmap.Height(), bpp = pixmap.BytesPerPixel();
    const size_t rowBytes = static_cast<size_t>(w) * bpp;
    std::vector<uint8_t> raw;
    // A row of 3 RGB pixels takes 9 + 1 = 10 bytes.
    raw.reserve((rowBytes + 1) * h);
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // filter type None
        raw.insert(raw.end(), pixmap.Row(y), pixmap.Row(y) + rowBytes);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // On entry packedSize is the room available; on return it is the length used, which is why
    // IDAT takes packedSize and not packed.size().
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) return false;

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutU32BE(ihdr, static_cast<uint32_t>(w));
    PutU32BE(ihdr, static_cast<uint32_t>(h));
    ihdr.push_back(8);                   // bit depth
    ihdr.push_back(bpp == 4 ? 6 : 2);    // colour type: RGBA or RGB
    ihdr.insert(ihdr.end(), {0, 0, 0});  // compression, filter, interlace
    PutChunk(out, "IHDR", ihdr.data(), ihdr.size());
    PutChunk(out, "IDAT", packed.data(), packedSize);
    PutChunk(out, "IEND", nullptr, 0);

    auto file = FileStream::Open(path, OpenMode::Write);
    if (!file) return false;
    return file->Write(out.data(), static_cast<int64_t>(out.size())) == static_cast<int64_t>(out.size());
}
