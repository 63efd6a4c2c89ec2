#include "exe/scanner.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/log.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

namespace {

// The scanned part of an executable, read once; values before it (a backward
// walk or a dictionary reaching below the start) are read from the stream.
class TScanView {
public:
    explicit TScanView(TStream& s) : s_(s) {
        size_ = s.Size();
        if (size_ <= kScanStart) return;
        bytes_.resize(static_cast<size_t>(size_ - kScanStart));
        size_t got = 0;
        if (s.Seek(kScanStart) == kScanStart) {
            while (got < bytes_.size()) {
                int64_t n = s.Read(bytes_.data() + got, static_cast<int64_t>(bytes_.size() - got));
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
        }
        bytes_.resize(got);
        size_ = kScanStart + static_cast<int64_t>(got);
    }

    bool Scannable() const { return !bytes_.empty(); }
    int64_t Size() const { return size_; }

    // Copies n bytes at absolute position pos; false outside the executable.
    bool Get(int64_t pos, uint8_t* out, size_t n) {
        if (pos < 0 || pos + static_cast<int64_t>(n) > size_) return false;
        const size_t below = pos < kScanStart ? std::min(n, static_cast<size_t>(kScanStart - pos)) : 0;
        if (below > 0) {
            const auto want = static_cast<int64_t>(below);
            if (s_.Seek(pos) != pos || s_.Read(out, want) != want) return false;
        }
        if (below < n) {
            const int64_t at = pos + static_cast<int64_t>(below) - kScanStart;
            std::memcpy(out + below, bytes_.data() + at, n - below);
        }
        return true;
    }

    // Calls found(position) for each occurrence of pattern lying wholly
    // before `end`, in order; found returns the position to search on from.
    template <typename F>
    void EachMatch(const uint8_t* pattern, size_t len, int64_t end, F&& found) {
        const size_t limit = end > kScanStart ? std::min(bytes_.size(), static_cast<size_t>(end - kScanStart)) : 0;
        // memchr on one byte of the pattern, then a compare: much faster than
        // a general substring search for these 2- to 4-byte patterns. The
        // anchor avoids 0x00 and 0xFF, the commonest bytes of a program.
        size_t anchor = 0;
        while (anchor + 1 < len && (pattern[anchor] == 0x00 || pattern[anchor] == 0xFF)) ++anchor;
        const uint8_t* base = bytes_.data();
        size_t from = 0;
        while (from + len <= limit) {
            const void* hit = std::memchr(base + from + anchor, pattern[anchor], limit - len + 1 - from);
            if (!hit) break;
            size_t at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - base) - anchor;
            if (std::memcmp(base + at, pattern, len) != 0) {
                from = at + 1;
                continue;
            }
            from = static_cast<size_t>(found(kScanStart + static_cast<int64_t>(at)) - kScanStart);
        }
    }

private:
    TStream& s_;
    int64_t size_ = 0;
    std::vector<uint8_t> bytes_;
};

// Opens the executable and calls found(view, position) for each occurrence
// of pattern from byte 100000 on that ends before the last `tail` bytes.
template <typename F>
void ScanFor(const TSource& exe, const uint8_t* pattern, size_t len, int64_t tail, F&& found) {
    TOpenedSource in(exe, TOpenMode::Read);
    if (!in) return;
    TScanView view(*in);
    if (!view.Scannable()) return;
    view.EachMatch(pattern, len, view.Size() - tail, [&](int64_t p) { return found(view, p); });
}

// Candidates of one search written to the log. A real executable gives a
// handful; an executable that repeats a pattern would give one per copy, so
// the list is cut after kListed and its end says how many were left out.
class TCandidateLog {
public:
    static constexpr int64_t kListed = 100;
    ~TCandidateLog() {
        if (found_ > kListed)
            LogWriteLine("... " + std::to_string(found_ - kListed) + " more candidates of this search not listed.");
    }
    // Whether the next candidate's lines are to be written; counts it.
    bool Next() { return ++found_ <= kListed; }

private:
    int64_t found_ = 0;
};

// The three searches for a header of offsets, as data: entry width and log texts.
struct TOffsetHeaderSearch {
    size_t width;
    const char* Found;   // + position of the size value
    const char* Starts;  // + start of the header, then its size
};
constexpr TOffsetHeaderSearch kGraph3{3, "Found xGAGRAPH size at position ", "3-byte xGAHEAD probably starts at "};
constexpr TOffsetHeaderSearch kGraph4{4, "Found xGAGRAPH size at position ",
                                      "4-byte xGAHEAD (Keen Dreams) probably starts at "};
constexpr TOffsetHeaderSearch kAudio{4, "Found AUDIO size at position ", "AUDIOHED probably starts at "};

void FindOffsetHeader(const TSource& exe, int64_t size, const TOffsetHeaderSearch& how,
                      std::vector<TOffsetHeaderFinding>* found) {
    if (size < 0) return;
    // A 3-byte entry cannot hold 2^24 or more, a signed 4-byte one 2^31 or more.
    if (size >= (int64_t{1} << (8 * how.width - (how.width == 4 ? 1 : 0)))) return;
    uint8_t pattern[4];
    TByteWriter::StoreLE(std::span(pattern, how.width), static_cast<uint32_t>(size));
    const int64_t w = static_cast<int64_t>(how.width);
    // An entry with every bit set marks an empty chunk (Keen 4's header has
    // hundreds); it says nothing about the order of the offsets around it.
    const uint32_t empty = how.width == 3 ? 0xFFFFFFu : 0xFFFFFFFFu;
    // The previous match of each position class (mod w) and where its walk
    // ended: a later walk that reaches it ends there too, so a file that
    // repeats the size value is walked once, not once per copy.
    int64_t lastMatch[4] = {-1, -1, -1, -1};
    int64_t lastStart[4] = {0, 0, 0, 0};
    TCandidateLog candidates;
    // Values that end in the last byte of the file are not examined.
    ScanFor(exe, pattern, how.width, 1, [&](TScanView& view, int64_t i) {
        const size_t cls = static_cast<size_t>(i % w);
        // Walk back entry by entry to the first entry, the one holding 0.
        // No offset of a header lies beyond the file it indexes, so an entry
        // above the size (empty-chunk marks aside) is not part of it: the
        // header starts after that entry. (The offsets need not grow: Keen
        // 4's audio header drops from 8743 to 7812.) With neither before it
        // the walk stops at the lowest entry in the file.
        int64_t s = i - w;
        for (;; s -= w) {
            if (s < 0) {
                s += w;
                break;
            }
            if (s == lastMatch[cls]) {
                s = lastStart[cls];
                break;
            }
            uint8_t v[4] = {};
            if (!view.Get(s, v, how.width)) break;
            const uint32_t value = TByteReader(v).u32le() & empty;
            if (value == 0) break;
            if (value == empty) continue;
            if (value > size) {
                s += w;
                break;
            }
        }
        lastMatch[cls] = i;
        lastStart[cls] = s;
        if (candidates.Next()) {
            LogWriteLine(how.Found + std::to_string(i));
            LogWriteLine(how.Starts + std::to_string(s) + ", giving a file size of " + std::to_string(i + w - s) +
                         " bytes.");
            if (found) found->push_back({s, i + w - s});
        }
        return i + 1;
    });
}

}  // namespace

void FindGraphHeader3(const TSource& exe, int64_t size, std::vector<TOffsetHeaderFinding>* found) {
    FindOffsetHeader(exe, size, kGraph3, found);
}
void FindGraphHeader4(const TSource& exe, int64_t size, std::vector<TOffsetHeaderFinding>* found) {
    FindOffsetHeader(exe, size, kGraph4, found);
}
void FindAudioHeader(const TSource& exe, int64_t size, std::vector<TOffsetHeaderFinding>* found) {
    FindOffsetHeader(exe, size, kAudio, found);
}

void FindMaphead(const TSource& exe, std::vector<int64_t>* found) {
    static constexpr uint8_t kTag[2] = {0xCD, 0xAB};
    TCandidateLog candidates;
    ScanFor(exe, kTag, 2, 0, [&](TScanView&, int64_t p) {
        if (candidates.Next()) {
            LogWriteLine("This might be the start of a MAPHEAD: " + std::to_string(p));
            if (found) found->push_back(p);
        }
        return p + 2;
    });
}

void FindDictionary(const TSource& exe, std::vector<int64_t>* found) {
    constexpr int64_t kDictBytes = 1020;
    static constexpr uint8_t kLastLink[2] = {0xFD, 0x01};
    // Per word alignment (even or odd positions), a stretch [from, to) known
    // to hold only links below 512: a candidate's 1020 bytes are tested only
    // beyond what an earlier candidate tested, so a file full of links costs
    // one pass, not 510 words per candidate.
    struct TLinks {
        int64_t From = 0, To = 0;
    } runs[2];
    TCandidateLog candidates;
    ScanFor(exe, kLastLink, 2, 0, [&](TScanView& view, int64_t p) {
        const int64_t c = p + 2;
        const int64_t lo = c - kDictBytes;
        if (lo < 0) return c;
        TLinks& run = runs[c & 1];
        if (run.To < lo) run.From = run.To = lo;
        const int64_t first = std::max(run.To, lo);
        uint8_t words[kDictBytes];
        if (!view.Get(first, words, static_cast<size_t>(c - first))) {
            run.From = c;
        } else {
            for (int64_t k = c - 2; k >= first; k -= 2)
                if (words[k + 1 - first] >= 2) {  // a word of 512 or more
                    run.From = k + 2;
                    break;
                }
        }
        run.To = c;
        if (run.From <= lo && candidates.Next()) {
            LogWriteLine("This might be the start of a a DICT: " + std::to_string(lo));
            if (found) found->push_back(lo);
        }
        return c;
    });
}
