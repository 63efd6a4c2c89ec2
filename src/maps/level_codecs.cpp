#include "maps/level_codecs.h"

#include <algorithm>

#include "streams/byte_reader.h"

CarmackResult CarmackExpand(std::span<const uint8_t> code, std::span<uint16_t> out) {
    CarmackResult r;
    ByteReader in(code);
    const size_t n = out.size();
    size_t i = 0;
    auto finish = [&](CarmackStatus s) {
        r.words = i;
        r.bytesRead = in.ok() ? in.pos() : code.size();
        r.status = s;
        return r;
    };
    while (i < n) {
        uint16_t w = in.u16le();
        if (!in.ok()) return finish(CarmackStatus::CodeEnded);
        uint8_t tag = static_cast<uint8_t>(w >> 8);
        size_t c = w & 0xFF;
        if (tag != 0xA7 && tag != 0xA8) {
            out[i++] = w;
            continue;
        }
        if (c == 0) {
            uint8_t b = in.u8();
            if (!in.ok()) return finish(CarmackStatus::CodeEnded);
            out[i++] = static_cast<uint16_t>((tag << 8) | b);
            continue;
        }
        size_t from = tag == 0xA7 ? in.u8() : in.u16le();
        if (!in.ok()) return finish(CarmackStatus::CodeEnded);
        if (c > n - i) return finish(CarmackStatus::Overrun);
        if (tag == 0xA7) {
            // A near copy reaching before the start of the buffer.
            if (from > i) return finish(CarmackStatus::BadCopy);
            from = i - from;
        } else if (from + c > n) {
            // A far copy from beyond the end of the buffer.
            return finish(CarmackStatus::BadCopy);
        }
        // Word by word: overlapping copies repeat what they have just written.
        for (size_t k = 0; k < c; ++k) out[i++] = out[from++];
    }
    return finish(CarmackStatus::Complete);
}

uint64_t RlewExpand(std::span<const uint16_t> code, uint16_t tag, std::span<uint16_t> plane) {
    const uint64_t size = plane.size();
    uint64_t o = 0;
    for (size_t k = 0; k < code.size(); ++k) {
        uint16_t w = code[k];
        if (w != tag) {
            if (o < size) plane[o] = w;
            ++o;
            continue;
        }
        if (k + 2 >= code.size()) break;  // the run's count or value is missing
        uint16_t count = code[k + 1];
        uint16_t value = code[k + 2];
        k += 2;
        if (o < size) std::fill_n(plane.begin() + static_cast<std::ptrdiff_t>(o), std::min<uint64_t>(count, size - o), value);
        o += count;
    }
    return o;
}
