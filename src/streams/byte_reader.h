// A bounds-checked little-endian reader over a byte view. Every read names
// its width; a read past the end yields 0 and marks the reader failed, so a
// decoder checks ok() once after a group of reads instead of every length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class TByteReader {
public:
    explicit TByteReader(std::span<const uint8_t> bytes, size_t pos = 0) : bytes_(bytes), pos_(pos) {
        if (pos_ > bytes_.size()) fail();
    }

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t size() const { return bytes_.size(); }
    size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool has(size_t n) const { return ok_ && n <= bytes_.size() - pos_; }
    void seek(size_t p) {
        if (p > bytes_.size()) fail();
        else pos_ = p;
    }
    void skip(size_t n) {
        if (!has(n)) fail();
        else pos_ += n;
    }

    uint8_t u8() {
        if (!has(1)) return fail(), 0;
        return bytes_[pos_++];
    }
    uint16_t u16le() {
        if (!has(2)) return fail(), 0;
        uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t u32le() {
        if (!has(4)) return fail(), 0;
        uint32_t v = uint32_t{bytes_[pos_]} | (uint32_t{bytes_[pos_ + 1]} << 8) | (uint32_t{bytes_[pos_ + 2]} << 16) |
                     (uint32_t{bytes_[pos_ + 3]} << 24);
        pos_ += 4;
        return v;
    }
    uint32_t u24le() {
        if (!has(3)) return fail(), 0;
        uint32_t v = uint32_t{bytes_[pos_]} | (uint32_t{bytes_[pos_ + 1]} << 8) | (uint32_t{bytes_[pos_ + 2]} << 16);
        pos_ += 3;
        return v;
    }
    int16_t s16le() { return static_cast<int16_t>(u16le()); }
    int32_t s32le() { return static_cast<int32_t>(u32le()); }
    uint16_t u16be() {
        if (!has(2)) return fail(), 0;
        uint16_t v = static_cast<uint16_t>((bytes_[pos_] << 8) | bytes_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    uint32_t u32be() {
        if (!has(4)) return fail(), 0;
        uint32_t v = (uint32_t{bytes_[pos_]} << 24) | (uint32_t{bytes_[pos_ + 1]} << 16) |
                     (uint32_t{bytes_[pos_ + 2]} << 8) | uint32_t{bytes_[pos_ + 3]};
        pos_ += 4;
        return v;
    }
    // A view of the next n bytes (empty and failed when fewer remain).
    std::span<const uint8_t> bytes(size_t n) {
        if (!has(n)) return fail(), std::span<const uint8_t>{};
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    void fail() { ok_ = false; }
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};
