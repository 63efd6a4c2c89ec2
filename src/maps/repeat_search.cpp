#include "maps/repeat_search.h"

#include <algorithm>

namespace {

// The suffixes of `words` in order, by prefix doubling: sorted by their
// first k words, then by pairs of k-word ranks, each sort a stable counting
// sort.
std::vector<int32_t> SuffixArray(std::span<const uint16_t> words) {
    const size_t n = words.size();
    std::vector<int32_t> sa(n), rank(n), ranked(n), order(n), count;
    if (n == 0) return sa;
    auto countingSort = [&](const std::vector<int32_t>& by, size_t classes) {
        count.assign(classes + 1, 0);
        for (size_t i = 0; i < n; ++i) ++count[static_cast<size_t>(by[i]) + 1];
        for (size_t c = 1; c <= classes; ++c) count[c] += count[c - 1];
        for (int32_t i : order) sa[static_cast<size_t>(count[static_cast<size_t>(by[static_cast<size_t>(i)])]++)] = i;
    };
    for (size_t i = 0; i < n; ++i) {
        rank[i] = words[i];
        order[i] = static_cast<int32_t>(i);
    }
    countingSort(rank, 65536);
    auto rerank = [&](size_t k) {
        // Equal keys share a rank; the key is the rank at a, and with k the
        // rank at a + k (-1 past the end).
        auto key2 = [&](size_t a) { return k && a + k < n ? rank[a + k] : -1; };
        int32_t r = 0;
        ranked[static_cast<size_t>(sa[0])] = 0;
        for (size_t j = 1; j < n; ++j) {
            const size_t a = static_cast<size_t>(sa[j - 1]), b = static_cast<size_t>(sa[j]);
            if (rank[a] != rank[b] || key2(a) != key2(b)) ++r;
            ranked[b] = r;
        }
        rank.swap(ranked);
        return static_cast<size_t>(r) + 1;
    };
    size_t classes = rerank(0);
    for (size_t k = 1; classes < n; k <<= 1) {
        // By the rank k words on (suffixes shorter than that first), then
        // stably by the rank of the first k words.
        size_t m = 0;
        for (size_t i = n - std::min(k, n); i < n; ++i) order[m++] = static_cast<int32_t>(i);
        for (size_t j = 0; j < n; ++j)
            if (static_cast<size_t>(sa[j]) >= k) order[m++] = sa[j] - static_cast<int32_t>(k);
        countingSort(rank, classes);
        classes = rerank(k);
    }
    return sa;
}

}  // namespace

// The longest previous repeat at i lies with the nearest suffix before or
// after i in the suffix array that starts before i; its length is the
// smallest common prefix between neighbours on the way there. One pass each
// way keeps a stack of suffixes that start ever later, each with the common
// prefix it shares with the one below it.
std::vector<TRepeatSource> LongestPreviousRepeats(std::span<const uint16_t> words) {
    const size_t n = words.size();
    std::vector<TRepeatSource> out(n);
    if (n == 0) return out;
    const std::vector<int32_t> sa = SuffixArray(words);
    std::vector<int32_t> rankOf(n);
    for (size_t r = 0; r < n; ++r) rankOf[static_cast<size_t>(sa[r])] = static_cast<int32_t>(r);
    // lcp[r]: the common prefix of the suffixes at ranks r - 1 and r (Kasai).
    std::vector<uint32_t> lcp(n + 1, 0);
    for (size_t i = 0, h = 0; i < n; ++i) {
        const size_t r = static_cast<size_t>(rankOf[i]);
        if (r == 0) {
            h = 0;
            continue;
        }
        const size_t j = static_cast<size_t>(sa[r - 1]);
        while (i + h < n && j + h < n && words[i + h] == words[j + h]) ++h;
        lcp[r] = static_cast<uint32_t>(h);
        if (h > 0) --h;
    }
    struct TEntry {
        int32_t Rank;
        uint32_t Down;  // common prefix with the entry below
    };
    std::vector<TEntry> stack;
    stack.reserve(n);
    auto pass = [&](bool forward) {
        stack.clear();
        for (size_t s = 0; s < n; ++s) {
            const size_t r = forward ? s : n - 1 - s;
            const int32_t at = sa[r];
            // The link from the entry on top (the neighbour just passed) to r.
            uint32_t h = s == 0 ? 0 : (forward ? lcp[r] : lcp[r + 1]);
            while (!stack.empty() && sa[static_cast<size_t>(stack.back().Rank)] > at) {
                h = std::min(h, stack.back().Down);
                stack.pop_back();
            }
            if (!stack.empty()) {
                TRepeatSource& o = out[static_cast<size_t>(at)];
                if (h > o.length) o = {static_cast<uint32_t>(sa[static_cast<size_t>(stack.back().Rank)]), h};
            }
            stack.push_back({static_cast<int32_t>(r), stack.empty() ? 0 : h});
        }
    };
    pass(true);
    pass(false);
    return out;
}
