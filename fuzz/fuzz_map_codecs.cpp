// Carmack and RLEW expansion over arbitrary code, checked against plain
// word-by-word expansions: the first two bytes give the buffer size in words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "maps/level_codecs.h"

// Runs each expander of maps/level_codecs.h beside a slow decoder written out here and aborts on a
// difference. Both halves share the buffer size n and the bytes after the first two. Buffers start
// zeroed, so words left unwritten when the code ends early must match too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The mask keeps n to 0x3FFF, 16383 words at most; zero is allowed.
    size_t n = data[0] | ((data[1] & 0x3F) << 8);
    std::span<const uint8_t> code(data + 2, size - 2);
    std::vector<uint16_t> fast(n, 0), plain(n, 0);
    CarmackExpand(code, fast);
    size_t p = 0, i = 0;
    auto byte = [&](bool& ok) { return p < code.size() ? code[p++] : (ok = false, 0); };
    for (bool ok = true; i < n && ok;) {
        uint16_t w = byte(ok);
        w = static_cast<uint16_t>(w | (byte(ok) << 8));
        if (!ok) break;
        unsigned tag = w >> 8, c = w & 0xFF;
        if (tag != 0xA7 && tag != 0xA8) {
            plain[i++] = w;
            continue;
        }
        size_t arg = byte(ok);
        if (tag == 0xA8 && c > 0) arg |= static_cast<size_t>(byte(ok)) << 8;
        if (!ok) break;
        // A zero count escapes a word whose high byte is a tag: bytes 00 A7 34 give 0xA734.
        if (c == 0) {
            plain[i++] = static_cast<uint16_t>((tag << 8) | arg);
            continue;
        }
        if (c > n - i) break;
        // With arg > i this wraps around; the next line stops before from is used.
        size_t from = tag == 0xA7 ? i - arg : arg;
        if ((tag == 0xA7 && arg > i) || (tag == 0xA8 && arg + c > n)) break;
        // Copying forward one word at a time lets a run overlap itself: distance 1 with count 3
        // repeats the last word three times.
        for (unsigned k = 0; k < c; ++k) plain[i++] = plain[from++];
    }
    if (fast != plain) std::abort();

    // The same bytes as RLEW code (tag 0xABCD) into a plane of n words.
    std::vector<uint16_t> words(code.size() / 2);
    for (size_t k = 0; k < words.size(); ++k) words[k] = static_cast<uint16_t>(code[2 * k] | (code[2 * k + 1] << 8));
    std::vector<uint16_t> rfast(n, 0), rplain(n, 0);
    uint64_t o = 0, total = RlewExpand(words, 0xABCD, rfast);
    for (size_t k = 0; k < words.size(); ++k) {
        if (words[k] != 0xABCD) {
            // o counts on past n, because the returned total is the full expanded length.
            if (o < n) rplain[o] = words[k];
            ++o;
            continue;
        }
        if (k + 2 >= words.size()) break;
        for (unsigned r = 0; r < words[k + 1]; ++r, ++o)
            if (o < n) rplain[o] = words[k + 2];
        k += 2;
    }
    if (rfast != rplain || total != o) std::abort();
    return 0;
}
