#include "maps/level_encoders.h"

#include <string>
#include <unordered_map>

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

std::string TooLong(const char* what, size_t words) {
    return std::string(what) + " input of " + std::to_string(words) + " words is longer than the " +
           std::to_string(kMaxCodedWords) + " words its 16-bit length can give";
}

}  // namespace

EncodeResult<std::vector<uint16_t>> RlewCompress(std::span<const uint16_t> words, uint16_t tag) {
    if (words.size() > kMaxCodedWords) return EncodeResult<std::vector<uint16_t>>::Fail(TooLong("RLEW", words.size()));
    std::vector<uint16_t> out;
    out.reserve(words.size() / 2 + 4);
    out.push_back(static_cast<uint16_t>(2 * words.size()));
    for (size_t i = 0; i < words.size();) {
        size_t run = 1;
        while (i + run < words.size() && words[i + run] == words[i]) ++run;
        if (run >= 3 || words[i] == tag) {
            out.insert(out.end(), {tag, static_cast<uint16_t>(run), words[i]});
        } else {
            out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(i),
                       words.begin() + static_cast<std::ptrdiff_t>(i + run));
        }
        i += run;
    }
    return out;
}

EncodeResult<std::vector<uint8_t>> CarmackCompress(std::span<const uint16_t> words, const CarmackOptions& options) {
    const size_t n = words.size();
    if (n > kMaxCodedWords) return EncodeResult<std::vector<uint8_t>>::Fail(TooLong("Carmack", n));
    std::vector<uint8_t> out;
    out.reserve(n + 8);
    PutU16(out, static_cast<uint16_t>(2 * n));
    // Earlier positions by the pair of words they start with, most recent
    // last; the search tries the 64 most recent of each pair.
    std::unordered_map<uint32_t, std::vector<uint32_t>> starts;
    auto key = [&](size_t i) { return (uint32_t{words[i]} << 16) | words[i + 1]; };
    for (size_t i = 0; i < n;) {
        size_t bestLen = 0, bestFrom = 0;
        if (i + 1 < n) {
            auto it = starts.find(key(i));
            if (it != starts.end()) {
                int tried = 0;
                for (auto c = it->second.rbegin(); c != it->second.rend() && tried < 64; ++c, ++tried) {
                    size_t from = *c;
                    bool nearOk = options.nearCopies && i - from <= 255;
                    bool farOk = options.farCopies && from <= 0xFFFF;
                    if (!nearOk && !farOk) continue;
                    // Counts are one byte. A source running into the words
                    // being written repeats them, as the expander copies
                    // word by word.
                    size_t len = 0;
                    while (i + len < n && len < 255 && words[from + len] == words[i + len]) ++len;
                    if (len > bestLen) bestLen = len, bestFrom = from;
                }
            }
        }
        // A near copy costs 3 bytes, a far copy 4: worth it from 2 and 3 words.
        bool useNear = bestLen >= 2 && options.nearCopies && i - bestFrom <= 255;
        bool useFar = !useNear && bestLen >= 3 && options.farCopies && bestFrom <= 0xFFFF;
        size_t step = 1;
        if (useNear) {
            PutU16(out, static_cast<uint16_t>(0xA700 | bestLen));
            out.push_back(static_cast<uint8_t>(i - bestFrom));
            step = bestLen;
        } else if (useFar) {
            PutU16(out, static_cast<uint16_t>(0xA800 | bestLen));
            PutU16(out, static_cast<uint16_t>(bestFrom));
            step = bestLen;
        } else {
            uint16_t w = words[i];
            uint8_t hi = static_cast<uint8_t>(w >> 8);
            if (hi == 0xA7 || hi == 0xA8) {
                PutU16(out, static_cast<uint16_t>(hi << 8));
                out.push_back(static_cast<uint8_t>(w));
            } else {
                PutU16(out, w);
            }
        }
        for (size_t k = i; k < i + step; ++k)
            if (k + 1 < n) starts[key(k)].push_back(static_cast<uint32_t>(k));
        i += step;
    }
    return out;
}

std::vector<uint8_t> WordsToBytes(std::span<const uint16_t> words) {
    std::vector<uint8_t> out;
    out.reserve(words.size() * 2);
    for (uint16_t w : words) PutU16(out, w);
    return out;
}
