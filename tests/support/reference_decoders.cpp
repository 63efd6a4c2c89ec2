/*
 * Expands Carmack and RLEW code one word at a time, so that each step can be followed by eye. Both
 * expanders fill a zeroed result of the requested size and return it at that size even when the
 * code ends early or is damaged. BytesToWords turns a byte buffer into the word form that the RLEW
 * expander takes.
 */
#include "reference_decoders.h"

std::vector<uint16_t> CarmackExpandReference(std::span<const uint8_t> code, size_t n) {
    std::vector<uint16_t> out(n, 0);
    size_t p = 0, i = 0;
    auto byte = [&](int& v) { return p < code.size() ? (v = code[p++], true) : false; };
    while (i < n) {
        int lo, hi, a, b = 0;
        if (!byte(lo) || !byte(hi)) break;
        uint16_t w = static_cast<uint16_t>(lo | (hi << 8));
        size_t count = static_cast<size_t>(lo);
        if (hi != 0xA7 && hi != 0xA8) {
            out[i++] = w;
            continue;
        }
        if (!byte(a)) break;
        if (count == 0) {
            // A zero count escapes a plain word whose high byte is A7 or A8: the bytes 00 A7 12
            // give 0xA712.
            out[i++] = static_cast<uint16_t>((hi << 8) | a);
            continue;
        }
        if (hi == 0xA8 && !byte(b)) break;
        if (count > n - i) break;
        size_t arg = static_cast<size_t>(a | (b << 8));
        if (hi == 0xA7 ? arg > i : arg + count > n) break;
        // A7 counts words back from the write position, A8 gives a word index from the start.
        // Copying upward lets an A7 copy overlap itself: distance 1 repeats the last word.
        size_t from = hi == 0xA7 ? i - arg : arg;
        for (size_t k = 0; k < count; ++k) out[i++] = out[from++];
    }
    return out;
}

std::vector<uint16_t> RlewExpandReference(std::span<const uint16_t> code, uint16_t tag, size_t size) {
    std::vector<uint16_t> plane(size, 0);
    size_t o = 0;
    for (size_t k = 0; k < code.size(); ++k) {
        if (code[k] != tag) {
            if (o < size) plane[o] = code[k];
            ++o;
            continue;
        }
        if (k + 2 >= code.size()) break;
        for (size_t r = 0; r < code[k + 1]; ++r, ++o)
            if (o < size) plane[o] = code[k + 2];
        k += 2;
    }
    return plane;
}

std::vector<uint16_t> BytesToWords(std::span<const uint8_t> bytes) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return out;
}
