#include "maps/level_encoders.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "maps/repeat_search.h"
#include "streams/byte_writer.h"

namespace {

std::string TooLong(const char* what, size_t words) {
    return std::string(what) + " input of " + std::to_string(words) + " words is longer than the " +
           std::to_string(kMaxCodedWords) + " words its 16-bit length can give";
}

// Counts and distances are one byte each.
constexpr size_t kMaxCopy = 255;
constexpr size_t kMaxDistance = 255;
constexpr uint32_t kNearCost = 3;  // tag word, distance byte
constexpr uint32_t kFarCost = 4;   // tag word, word index

bool NeedsEscape(uint16_t w) {
    const uint8_t hi = static_cast<uint8_t>(w >> 8);
    return hi == 0xA7 || hi == 0xA8;
}

// The longest match at i whose source lies at most 255 words back, and the
// distance that gives it. Candidates are the earlier positions holding the
// same word (`previous`), nearest first; the search stops at the first one
// that reaches `cap`.
std::pair<size_t, size_t> LongestNear(std::span<const uint16_t> words, std::span<const int32_t> previous, size_t i,
                                      size_t cap) {
    size_t best = 0, distance = 0;
    for (int32_t j = previous[i]; j >= 0 && i - static_cast<size_t>(j) <= kMaxDistance;
         j = previous[static_cast<size_t>(j)]) {
        const size_t from = static_cast<size_t>(j);
        if (best > 0 && words[from + best] != words[i + best]) continue;  // cannot beat the best
        size_t len = 0;
        while (len < cap && words[from + len] == words[i + len]) ++len;
        if (len > best) best = len, distance = i - from;
        if (best == cap) break;
    }
    return {best, distance};
}

}  // namespace

TOutcome<std::vector<uint16_t>> RlewCompress(std::span<const uint16_t> words, uint16_t tag) {
    if (words.size() > kMaxCodedWords) return TOutcome<std::vector<uint16_t>>::Fail(TooLong("RLEW", words.size()));
    std::vector<uint16_t> out;
    out.reserve(words.size() / 2 + 4);
    out.push_back(static_cast<uint16_t>(2 * words.size()));
    for (size_t i = 0; i < words.size();) {
        size_t run = 1;
        while (i + run < words.size() && words[i + run] == words[i]) ++run;
        // A run of 3 costs 3 words either way; it stays literal, as the
        // games' own encoder leaves it, so the Carmack pass sees the same
        // words as it did in the games' files.
        if (run > 3 || words[i] == tag) {
            out.insert(out.end(), {tag, static_cast<uint16_t>(run), words[i]});
        } else {
            out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(i),
                       words.begin() + static_cast<std::ptrdiff_t>(i + run));
        }
        i += run;
    }
    return out;
}

TOutcome<std::vector<uint16_t>> RlewCompressCheapest(std::span<const uint16_t> words, uint16_t tag,
                                                     const TByteCosts& costs) {
    const size_t n = words.size();
    if (n > kMaxCodedWords) return TOutcome<std::vector<uint16_t>>::Fail(TooLong("RLEW", n));
    auto wordCost = [&](size_t w) { return uint64_t{costs[w & 0xFF]} + costs[(w >> 8) & 0xFF]; };
    // Beyond this count only the run to the end of the equal words is
    // weighed: a split further on saves at most a few bits of a count and
    // would make the search quadratic in the run.
    constexpr size_t kSplitCounts = 1024;
    // rest[i]: equal words from i on; cost[i]: the least cost of words i to
    // n - 1; step[i]: the count of the run that starts it (0: a literal).
    std::vector<uint16_t> rest(n + 1, 0), step(n, 0);
    std::vector<uint64_t> cost(n + 1, 0);
    for (size_t i = n; i-- > 0;)
        rest[i] = static_cast<uint16_t>(i + 1 < n && words[i + 1] == words[i] ? rest[i + 1] + 1 : 1);
    for (size_t i = n; i-- > 0;) {
        const size_t r = rest[i];
        const uint64_t run = wordCost(tag) + wordCost(words[i]);
        uint64_t best = run + wordCost(r) + cost[i + r];
        size_t choice = r;
        if (words[i] != tag && wordCost(words[i]) + cost[i + 1] <= best) {
            best = wordCost(words[i]) + cost[i + 1];
            choice = 0;
        }
        for (size_t k = std::min(r - 1, kSplitCounts); k >= 1; --k) {
            const uint64_t c = run + wordCost(k) + cost[i + k];
            if (c < best) best = c, choice = k;
        }
        cost[i] = best;
        step[i] = static_cast<uint16_t>(choice);
    }
    std::vector<uint16_t> out;
    out.reserve(n / 2 + 4);
    out.push_back(static_cast<uint16_t>(2 * n));
    for (size_t i = 0; i < n;) {
        if (step[i] == 0) {
            out.push_back(words[i++]);
            continue;
        }
        out.insert(out.end(), {tag, step[i], words[i]});
        i += step[i];
    }
    return out;
}

// The shortest code: with a literal word costing 2 bytes (3 when escaped), a
// near copy 3 and a far copy 4 whatever their counts, the cheapest code of
// the words from i on is found from the end backwards over every choice at
// i: the literal, or a copy of any count up to the longest near and far
// match there (every shorter count copies a prefix of the same source).
TOutcome<std::vector<uint8_t>> CarmackCompress(std::span<const uint16_t> words, const TCarmackOptions& options) {
    const size_t n = words.size();
    if (n > kMaxCodedWords) return TOutcome<std::vector<uint8_t>>::Fail(TooLong("Carmack", n));

    // The longest match with any earlier position (a far source: n is below
    // 65536, so every word index fits its word) and the one at most 255
    // words back (a near source). A source may run into the words being
    // written: the expander copies word by word, so it repeats them.
    std::vector<TRepeatSource> far = options.FarCopies ? LongestPreviousRepeats(words) : std::vector<TRepeatSource>(n);
    std::vector<int32_t> previous(n, -1);
    if (options.NearCopies) {
        std::vector<int32_t> last(65536, -1);
        for (size_t i = 0; i < n; ++i) {
            previous[i] = last[words[i]];
            last[words[i]] = static_cast<int32_t>(i);
        }
    }
    std::vector<uint16_t> nearLen(n, 0), nearDistance(n, 0), farLen(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const size_t cap = std::min(kMaxCopy, n - i);
        if (options.FarCopies) farLen[i] = static_cast<uint16_t>(std::min<size_t>(far[i].length, cap));
        if (!options.NearCopies) continue;
        if (options.FarCopies && farLen[i] < 2) continue;  // no repeat at all here
        if (options.FarCopies && i - far[i].From <= kMaxDistance) {
            nearLen[i] = farLen[i];
            nearDistance[i] = static_cast<uint16_t>(i - far[i].From);
            continue;
        }
        auto [len, distance] = LongestNear(words, previous, i, cap);
        nearLen[i] = static_cast<uint16_t>(len);
        nearDistance[i] = static_cast<uint16_t>(distance);
    }

    // cost[i]: the fewest bytes that code words i to n - 1; step[i]: the
    // count of the copy that starts that code (0: a literal word).
    std::vector<uint32_t> cost(n + 1, 0);
    std::vector<uint16_t> step(n, 0);
    for (size_t i = n; i-- > 0;) {
        uint32_t best = (NeedsEscape(words[i]) ? 3 : 2) + cost[i + 1];
        uint16_t choice = 0;
        const size_t longest = std::max(nearLen[i], farLen[i]);
        // A copy of one word never beats its literal; two words by a far
        // copy only beat two escaped literals.
        for (size_t len = 2; len <= longest; ++len) {
            const uint32_t c = (len <= nearLen[i] ? kNearCost : kFarCost) + cost[i + len];
            if (c <= best) best = c, choice = static_cast<uint16_t>(len);
        }
        cost[i] = best;
        step[i] = choice;
    }

    TByteWriter out;
    out.reserve(cost[0] + 2);
    out.u16le(static_cast<uint16_t>(2 * n));
    for (size_t i = 0; i < n;) {
        const size_t len = step[i];
        if (len == 0) {
            const uint16_t w = words[i];
            if (NeedsEscape(w)) {
                out.u16le(static_cast<uint16_t>(w & 0xFF00)).u8(static_cast<uint8_t>(w));
            } else {
                out.u16le(w);
            }
            ++i;
            continue;
        }
        if (len <= nearLen[i]) {
            out.u16le(static_cast<uint16_t>(0xA700 | len)).u8(static_cast<uint8_t>(nearDistance[i]));
        } else {
            out.u16le(static_cast<uint16_t>(0xA800 | len)).u16le(static_cast<uint16_t>(far[i].From));
        }
        i += len;
    }
    return out.take();
}

std::vector<uint8_t> WordsToBytes(std::span<const uint16_t> words) {
    TByteWriter out;
    out.reserve(words.size() * 2);
    for (uint16_t w : words) out.u16le(w);
    return out.take();
}
