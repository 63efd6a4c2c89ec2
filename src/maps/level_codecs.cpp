#include "maps/level_codecs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "streams/byte_reader.h"

TCarmackResult CarmackExpand(std::span<const uint8_t> code, std::span<uint16_t> out) {
    TByteReader r(code);
    const size_t n = out.size();
    uint16_t* o = out.data();
    size_t i = 0;
    // Short copies move a fixed 8 words, so the 8 words from i on may hold
    // what such a copy carried past its end (i only grows, and every other
    // write ends where it should); they are zeroed again before anything
    // reads them and when the expansion ends, so the result is exactly that
    // of a word-by-word expansion into the zeroed buffer.
    bool slack = false;
    auto clean = [&] {
        if (slack) std::memset(o + i, 0, std::min<size_t>(8, n - i) * 2);
        slack = false;
    };
    auto finish = [&](TCarmackStatus s) {
        clean();
        return TCarmackResult{i, r.pos(), s};
    };
    while (i < n) {
        if (r.remaining() < 2) return finish(TCarmackStatus::CodeEnded);
        uint16_t w = r.u16le();
        uint8_t tag = static_cast<uint8_t>(w >> 8);
        if (tag != 0xA7 && tag != 0xA8) {
            o[i++] = w;
            continue;
        }
        size_t count = w & 0xFF;
        size_t argBytes = count == 0 || tag == 0xA7 ? 1 : 2;
        if (r.remaining() < argBytes) {
            r.skip(r.remaining());  // the code ends inside this item
            return finish(TCarmackStatus::CodeEnded);
        }
        size_t arg = argBytes == 1 ? r.u8() : r.u16le();
        if (count == 0) {
            o[i++] = static_cast<uint16_t>((tag << 8) | arg);
            continue;
        }
        if (count > n - i) return finish(TCarmackStatus::Overrun);
        size_t from;
        if (tag == 0xA7) {
            // A near copy reaching before the start of the buffer.
            if (arg > i) return finish(TCarmackStatus::BadCopy);
            from = i - arg;
        } else {
            // A far copy from beyond the end of the buffer.
            if (arg + count > n) return finish(TCarmackStatus::BadCopy);
            from = arg;
        }
        uint16_t* dst = o + i;
        const uint16_t* src = o + from;
        if (from + count <= i && count <= 8 && i + 8 <= n) {
            // The source is all final words: load 8, store 8.
            uint64_t a, b;
            std::memcpy(&a, src, 8);
            std::memcpy(&b, src + 4, 8);
            std::memcpy(dst, &a, 8);
            std::memcpy(dst + 4, &b, 8);
            slack = true;
            i += count;
            continue;
        }
        if (from + count > i) clean();  // it reads words not yet written
        // A word-by-word copy repeats what it has just written when the
        // source is 1 to 3 words back; from 4 words back (or from ahead)
        // 4-word steps read only words that are already final.
        size_t k = 0;
        if (from >= i || i - from >= 4) {
            for (; k + 4 <= count; k += 4) {
                uint64_t v;
                std::memcpy(&v, src + k, 8);
                std::memcpy(dst + k, &v, 8);
            }
        }
        for (; k < count; ++k) dst[k] = src[k];
        i += count;
    }
    return finish(TCarmackStatus::Complete);
}

uint64_t RlewExpand(std::span<const uint16_t> code, uint16_t tag, std::span<uint16_t> plane) {
    const uint16_t* s = code.data();
    const size_t n = code.size();
    const uint64_t size = plane.size();
    uint16_t* dst = plane.data();
    constexpr uint64_t kOnes = 0x0001000100010001ull;
    const uint64_t tag4 = kOnes * tag;
    uint64_t o = 0;
    size_t k = 0;
    // Stores go 4 or 8 words at a time, so the 8 words from o on may hold
    // what a store carried past the words it was for (o only grows); later
    // output overwrites them, and what is left is zeroed when the code ends.
    while (k < n) {
        if (k + 4 <= n && o + 4 <= size) {
            // Literal words four at a time, up to the first tag among them.
            uint64_t v;
            std::memcpy(&v, s + k, 8);
            std::memcpy(dst + o, &v, 8);
            uint64_t x = v ^ tag4;
            uint64_t tags = (x - kOnes) & ~x & (kOnes << 15);
            if (!tags) {
                k += 4;
                o += 4;
                continue;
            }
            size_t before = static_cast<size_t>(std::countr_zero(tags) >> 4);
            k += before;
            o += before;
        } else if (s[k] != tag) {
            if (o < size) dst[o] = s[k];
            ++o;
            ++k;
            continue;
        }
        // s[k] is the tag: a run of count times value.
        if (k + 2 >= n) break;  // the run's count or value is missing
        uint16_t count = s[k + 1];
        uint64_t value4 = kOnes * s[k + 2];
        k += 3;
        if (o + 8 <= size && count <= 8) {
            std::memcpy(dst + o, &value4, 8);
            std::memcpy(dst + o + 4, &value4, 8);
        } else if (o < size) {
            uint64_t end = std::min<uint64_t>(o + count, size), p = o;
            for (; p + 4 <= end; p += 4) std::memcpy(dst + p, &value4, 8);
            std::fill(dst + p, dst + end, s[k - 1]);
        }
        o += count;
    }
    if (o < size) std::fill(dst + o, dst + std::min<uint64_t>(o + 8, size), uint16_t{0});
    return o;
}
