// The little-endian writer beside ByteReader: every call names its width and
// appends to a growing byte vector, or overwrites bytes already written (for
// lengths and offsets known only once the data after them is written). The
// one place where the writers of the games' formats lay out multi-byte values.
// PNG's chunk lengths and CRCs are big-endian: u32be and StoreBE serve them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class TByteWriter {
public:
    TByteWriter() = default;
    explicit TByteWriter(std::vector<uint8_t> start) : bytes_(std::move(start)) {}

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }
    void reserve(size_t n) { bytes_.reserve(n); }

    TByteWriter& u8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    TByteWriter& u16le(uint16_t v) { return le(v, 2); }
    TByteWriter& u24le(uint32_t v) { return le(v, 3); }
    TByteWriter& u32le(uint32_t v) { return le(v, 4); }
    TByteWriter& u32be(uint32_t v) {
        for (int i = 3; i >= 0; --i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The low `width` bytes of v (1 to 4), least significant first.
    TByteWriter& le(uint32_t v, int width) {
        for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    TByteWriter& bytes(std::span<const uint8_t> b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    TByteWriter& zeros(size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }

    // Overwrites bytes written before; pos + width must lie within size().
    void put_u16le(size_t pos, uint16_t v) { StoreLE(std::span(bytes_).subspan(pos, 2), v); }
    void put_u32le(size_t pos, uint32_t v) { StoreLE(std::span(bytes_).subspan(pos, 4), v); }

    // The value's low bytes into dest, least significant first, one byte per
    // element of dest: for fixed buffers (an executable's header words).
    static void StoreLE(std::span<uint8_t> dest, uint32_t v) {
        for (size_t i = 0; i < dest.size(); ++i) dest[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // The same, most significant first.
    static void StoreBE(std::span<uint8_t> dest, uint32_t v) {
        for (size_t i = 0; i < dest.size(); ++i) dest[dest.size() - 1 - i] = static_cast<uint8_t>(v >> (8 * i));
    }

private:
    std::vector<uint8_t> bytes_;
};
