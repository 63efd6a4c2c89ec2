// Builders of PNG bytes for the image tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "streams/byte_writer.h"
#include "streams/memory_stream.h"

// One chunk: big-endian length, type, data and the CRC of type and data.
inline void AppendChunk(std::vector<uint8_t>& out, const std::string& type, const std::vector<uint8_t>& data) {
    TByteWriter chunk(std::move(out));
    chunk.u32be(static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    chunk.bytes(body);
    chunk.u32be(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    out = chunk.take();
}

inline std::vector<uint8_t> PngSignatureBytes() { return {137, 80, 78, 71, 13, 10, 26, 10}; }

inline std::vector<uint8_t> IhdrData(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, uint8_t interlace = 0) {
    TByteWriter ihdr;
    ihdr.u32be(w).u32be(h).u8(depth).u8(colorType).u8(0).u8(0).u8(interlace);
    return ihdr.take();
}

// Uses zlib's default level, which the writer tests compare byte for byte.
inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
    // Holds the capacity going into compress and the actual length afterwards, hence the later
    // resize.
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(n);
    compress(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(n);
    return out;
}

// The zlib stream's content, when it holds `size` bytes exactly (else empty).
inline std::vector<uint8_t> Inflate(const std::vector<uint8_t>& packed, size_t size) {
    std::vector<uint8_t> out(size + 1);
    uLongf n = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &n, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || n != size) return {};
    out.resize(n);
    return out;
}

// A read-only memory stream over bytes.
inline TMemoryStream MemoryOf(const std::vector<uint8_t>& bytes) {
    TMemoryStream s;
    s.FBuffer = bytes;
    s.FSize = static_cast<int32_t>(bytes.size());
    return s;
}
