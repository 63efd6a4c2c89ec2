/*
 * Builds a new page file from the old bytes and a set of changed pages and sounds, moving as
 * little as it can. TRebuild::Run checks the changes, then lists the new pages in order as TEntry
 * records: pictures first, then Sounds adds the sound pages and the sound table. Lay gives each
 * placed entry an offset, copies the bytes and writes the page table last, when the offsets are
 * known. Entries only view bytes owned by the old file, the changes or owned_, so all three must
 * live until Lay has copied them.
 */
#include "pagefile/vswap_writer.h"

#include <algorithm>
#include <deque>
#include <string>

#include "pagefile/sprite_shape.h"
#include "streams/byte_writer.h"

namespace {

using TResult = TOutcome<std::vector<uint8_t>>;

// A sound's length is a 16-bit word in the sound table.
constexpr size_t kMaxSoundBytes = 0xFFFF;
// In bytes; used only when the old file's present pages all start on such a boundary.
constexpr int64_t kShippedAlignment = 512;
// The games' page files hold a few megabytes; a damaged table whose pages
// all point at the same bytes must not make the rebuilt file gigabytes.
constexpr int64_t kMaxPageFileBytes = int64_t{64} << 20;

// One entry of the new page table.
struct TEntry {
    // A page with bytes to place; otherwise the table's values as they were
    // (a page the file does not hold).
    bool Placed = false;
    // A view, not a copy; empty for an entry that has nothing to place.
    std::span<const uint8_t> Bytes;
    // -1 also for a page that is new, which therefore goes to the next free place.
    int64_t OldOffset = -1;  // the place it had, which it keeps when it can
    bool Original = false;   // its bytes are the ones it had there
    int32_t Offset = 0;      // the offset written (set for every entry)
    uint16_t length = 0;
};

// Meant for one Run: entries_ is only ever added to, so a second call would append to the first
// one's pages.
class TRebuild {
public:
    TRebuild(std::span<const uint8_t> file, const TVSwap& v, const TPageFileChanges& changes)
        : file_(file), v_(v), changes_(changes) {}

    // Every change is checked against its table before the first entry is made. Picture pages are
    // then replaced one for one, so page numbers below pictureEnd_ stay the same; only sound pages
    // can shift.
    TResult Run() {
        const int count = v_.ChunksTotal;
        if (count == 0 || v_.PageOffsets.size() < static_cast<size_t>(count) ||
            v_.PageLengths.size() < static_cast<size_t>(count))
            return TResult::Fail("the page file has no pages to replace");
        last_ = count - 1;
        // The last page is the sound table, so it is never a picture page, even when SoundStart
        // points at or past it.
        pictureEnd_ = std::min<int>(v_.SoundStart, last_);
        for (const auto& [page, bytes] : changes_.Pages) {
            if (page < 0 || page >= pictureEnd_)
                return TResult::Fail("page " + std::to_string(page) + " is no wall or sprite page of the page file");
            if (bytes.empty() || bytes.size() > kPageBytes)
                return TResult::Fail("page " + std::to_string(page) + " would hold " + std::to_string(bytes.size()) +
                                     " bytes; a page holds 1 to " + std::to_string(kPageBytes));
        }
        for (const auto& [n, samples] : changes_.Sounds) {
            if (n < 0 || n >= v_.SoundCount)
                return TResult::Fail("sound " + std::to_string(n) + " is not in the page file's sound table");
            if (samples.empty() || samples.size() > kMaxSoundBytes)
                return TResult::Fail("sound " + std::to_string(n) + " has " + std::to_string(samples.size()) +
                                     " samples; the sound table holds 1 to " + std::to_string(kMaxSoundBytes));
        }

        for (int page = 0; page < pictureEnd_; ++page) {
            const auto replaced = changes_.Pages.find(page);
            if (replaced != changes_.Pages.end()) entries_.push_back(Replaced(replaced->second, OldOffset(page)));
            else entries_.push_back(Original(page));
        }
        QUILL_TRY(Sounds());
        // The page count is a 16-bit word, and longer sounds may have added pages.
        if (entries_.size() > 0xFFFF) return TResult::Fail("the page file would have more than 65535 pages");
        return Lay();
    }

private:
    // The same test as TVSwap::HasPage, but against the whole old file, which may run on past the
    // bytes TVSwap keeps. The page must lie in 0 to last_; OldOffset checks that for its callers.
    bool Present(int page) const {
        const int64_t o = static_cast<uint32_t>(v_.PageOffsets[static_cast<size_t>(page)]);
        const uint16_t length = v_.PageLengths[static_cast<size_t>(page)];
        return length > 0 && o + length <= static_cast<int64_t>(file_.size());
    }
    int64_t OldOffset(int page) const {
        return page >= 0 && page <= last_ && Present(page)
                   ? static_cast<uint32_t>(v_.PageOffsets[static_cast<size_t>(page)])
                   : -1;
    }

    TEntry Original(int page) const {
        TEntry e;
        if (!Present(page)) {
            // A page without bytes in the file stays without: an empty one
            // keeps its offset, one that pointed past the file becomes
            // empty, so that it cannot take the bytes of other pages. The
            // sound table, even empty, ends the pages: readers take the file
            // up to its end.
            e.length = 0;
            e.Offset = v_.PageLengths[static_cast<size_t>(page)] == 0 ? v_.PageOffsets[static_cast<size_t>(page)] : 0;
            e.Placed = page == last_;
            return e;
        }
        e.Placed = e.Original = true;
        e.OldOffset = OldOffset(page);
        e.Bytes = file_.subspan(static_cast<size_t>(e.OldOffset), v_.PageLengths[static_cast<size_t>(page)]);
        return e;
    }
    // Original stays false even if the bytes happen to equal the old ones, so Lay does not keep
    // the old bytes that follow such a page.
    TEntry Replaced(std::span<const uint8_t> bytes, int64_t oldOffset) {
        TEntry e;
        e.Placed = true;
        e.Bytes = bytes;
        e.OldOffset = oldOffset;
        return e;
    }

    // The sound pages and the sound table.
    TStatus Sounds() {
        // Pages from here up to the table belong to sounds; new entries are appended in the old
        // order, with a changed sound's pages in place of its old ones.
        const int begin = pictureEnd_;
        std::vector<TVSwap::TSoundPages> sounds(v_.SoundCount);
        for (int n = 0; n < v_.SoundCount; ++n) sounds[static_cast<size_t>(n)] = v_.SoundPagesOf(n);
        std::vector<bool> replaced(static_cast<size_t>(last_), false);
        for (const auto& [n, samples] : changes_.Sounds) {
            const TVSwap::TSoundPages& s = sounds[static_cast<size_t>(n)];
            // A sound with no pages may start at last_ itself: its new pages then go in just
            // before the table.
            if (s.first < begin || s.first + s.count > last_)
                return TStatus::Fail("sound " + std::to_string(n) +
                                     ": its pages lie outside the page file's sound pages");
            for (int m = 0; m < v_.SoundCount; ++m) {
                const TVSwap::TSoundPages& o = sounds[static_cast<size_t>(m)];
                // Two page ranges overlap when each starts before the other ends: pages 10 to 12
                // and 12 to 13 share page 12. Sounds without pages overlap nothing.
                if (m != n && o.count > 0 && s.count > 0 && o.first < s.first + s.count && s.first < o.first + o.count)
                    return TStatus::Fail("sound " + std::to_string(n) + " shares its pages with sound " +
                                         std::to_string(m) + ", so it cannot be replaced alone");
            }
            for (int k = 0; k < s.count; ++k) replaced[static_cast<size_t>(s.first + k)] = true;
        }
        std::vector<int> moved(static_cast<size_t>(last_), -1);  // old sound page -> new page
        std::map<int, int> newFirst;                             // changed sound -> its new first page
        // Runs up to and including last_, so that each changed sound's first page is met and
        // newFirst has an entry for it. The new pages go in before the old page at that number is
        // skipped or copied.
        for (int page = begin; page <= last_; ++page) {
            for (const auto& [n, samples] : changes_.Sounds) {
                const TVSwap::TSoundPages& s = sounds[static_cast<size_t>(n)];
                if (s.first != page) continue;
                newFirst[n] = static_cast<int>(entries_.size());
                // 9000 samples become pages of 4096, 4096 and 808 bytes. If the old sound had two
                // pages, the third gets no old offset, and the sound pages after it move up by one
                // number.
                for (size_t at = 0, k = 0; at < samples.size(); at += kPageBytes, ++k) {
                    const size_t take = std::min(kPageBytes, samples.size() - at);
                    const int64_t old = static_cast<int>(k) < s.count ? OldOffset(s.first + static_cast<int>(k)) : -1;
                    entries_.push_back(Replaced(std::span<const uint8_t>(samples).subspan(at, take), old));
                }
            }
            if (page == last_) break;
            if (replaced[static_cast<size_t>(page)]) continue;
            moved[static_cast<size_t>(page)] = static_cast<int>(entries_.size());
            entries_.push_back(Original(page));
        }
        // Without changed sounds no page number has moved, so the stored table is still right byte
        // for byte.
        if (changes_.Sounds.empty()) {
            entries_.push_back(Original(last_));
            return TStatus::Ok();
        }
        // The sound table with every start page and the new lengths.
        const std::span<const uint8_t> old = Present(last_) ? file_.subspan(static_cast<size_t>(OldOffset(last_)),
                                                                            v_.PageLengths[static_cast<size_t>(last_)])
                                                            : std::span<const uint8_t>();
        // Starts from the old table, so bytes after the last entry survive; the resize covers a
        // table whose own bytes are not in the file.
        std::vector<uint8_t>& table = owned_.emplace_back(old.begin(), old.end());
        table.resize(std::max(table.size(), 4 * size_t{v_.SoundCount}), 0);
        // The table is not yet in entries_, so the size is its new page number and the difference
        // tells how far it moves: from 120 to 122 gives 2.
        const int delta = static_cast<int>(entries_.size()) - last_;
        for (int n = 0; n < v_.SoundCount; ++n) {
            const TVSwap::TSoundPages& s = sounds[static_cast<size_t>(n)];
            const std::span<uint8_t> entry = std::span(table).subspan(4 * static_cast<size_t>(n), 4);
            int first = s.first;
            if (const auto c = changes_.Sounds.find(n); c != changes_.Sounds.end()) {
                first = newFirst.at(n);
                TByteWriter::StoreLE(entry.subspan(2, 2), static_cast<uint16_t>(c->second.size()));
            } else if (s.first >= begin && s.first < last_ && moved[static_cast<size_t>(s.first)] >= 0) {
                // An unchanged sound follows its first page to that page's new number; its length
                // word is left alone.
                first = moved[static_cast<size_t>(s.first)];
            } else if (s.first >= last_) {
                first = s.first + delta;  // past the sound pages, as it was
            }
            // The table counts pages from SoundStart, while `first` is a page number of the whole
            // file.
            TByteWriter::StoreLE(entry.subspan(0, 2), static_cast<uint16_t>(first - v_.SoundStart));
        }
        // The span stays valid because owned_ keeps the vector until the rebuild is over.
        entries_.push_back(Replaced(table, OldOffset(last_)));
        return TStatus::Ok();
    }

    // Places the entries in page order, never going backwards, so no two pages share bytes in the
    // new file even if they did in the old one.
    TResult Lay() {
        // The shipped files put every page on a 512-byte boundary; a file
        // that does not keeps its pages packed.
        int64_t alignment = 1;
        std::vector<int64_t> starts;  // where the old pages begin, in file order
        for (int page = 0; page <= last_; ++page)
            if (Present(page)) starts.push_back(OldOffset(page));
        std::sort(starts.begin(), starts.end());
        if (!starts.empty() &&
            std::all_of(starts.begin(), starts.end(), [](int64_t o) { return o % kShippedAlignment == 0; }))
            alignment = kShippedAlignment;
        // Rounds up: with 512, 1025 becomes 1536 and 1024 stays; with 1, nothing changes.
        auto aligned = [&](int64_t at) { return (at + alignment - 1) / alignment * alignment; };
        // The first old page that starts strictly after the given offset, or the end of the old
        // file.
        auto nextOldStart = [&](int64_t after) {
            const auto n = std::upper_bound(starts.begin(), starts.end(), after);
            return n == starts.end() ? static_cast<int64_t>(file_.size()) : *n;
        };

        const int64_t oldHeader = 6 + 6 * int64_t{v_.ChunksTotal};
        // The page table grows by six bytes per added page; placing starts behind it, so it can
        // push the first pages on.
        const int64_t header = 6 + 6 * static_cast<int64_t>(entries_.size());
        int64_t cursor = header;
        for (TEntry& e : entries_) {
            if (!e.Placed) continue;
            // A page keeps its old place unless earlier ones have run into it. If a page at 1024
            // grows to 900 bytes, it ends at 1924, and the page from 1536 moves to 2048; with 500
            // bytes that one ends at 2548, so a page at 2560 stays where it was.
            const int64_t at = e.OldOffset >= cursor ? e.OldOffset : aligned(cursor);
            // The limit also keeps each offset within the signed 32 bits of TEntry::Offset.
            if (at + static_cast<int64_t>(e.Bytes.size()) > kMaxPageFileBytes)
                return TResult::Fail("the page file would grow past 64 MiB, far beyond any page file of these games");
            e.Offset = static_cast<int32_t>(at);
            e.length = static_cast<uint16_t>(e.Bytes.size());
            cursor = at + static_cast<int64_t>(e.Bytes.size());
        }
        int64_t size = cursor;
        const TEntry* lastPlaced = nullptr;
        for (const TEntry& e : entries_)
            if (e.Placed && (!lastPlaced || e.Offset > lastPlaced->Offset)) lastPlaced = &e;
        // When the last page is untouched and in its old place, whatever the old file held after
        // it is carried over as well.
        const bool tailKept = lastPlaced && lastPlaced->Original && lastPlaced->Offset == lastPlaced->OldOffset;
        if (tailKept) size = std::max<int64_t>(size, static_cast<int64_t>(file_.size()));
        else if (alignment > 1 && static_cast<int64_t>(file_.size()) % alignment == 0) size = aligned(size);

        // Zero filled, so gaps that receive no old bytes read as 0.
        std::vector<uint8_t> out(static_cast<size_t>(size), 0);
        // Copies to the same offsets in the new file; an empty or reversed range copies nothing.
        auto copyOld = [&](int64_t from, int64_t to) {
            to = std::min<int64_t>(to, static_cast<int64_t>(file_.size()));
            for (int64_t i = from; i < to; ++i) out[static_cast<size_t>(i)] = file_[static_cast<size_t>(i)];
        };
        // Where each placed page's bytes end and the next one begins, in the new file.
        std::vector<const TEntry*> placed;
        for (const TEntry& e : entries_)
            if (e.Placed) placed.push_back(&e);
        const int64_t firstPage = placed.empty() ? size : placed.front()->Offset;
        // Bytes between the page table and the first page are kept, but only from behind the
        // longer of the two tables and up to the earlier of the two first pages, so neither table
        // nor page bytes are taken for filler.
        copyOld(std::max(header, oldHeader), std::min(firstPage, starts.empty() ? size : starts.front()));
        for (size_t k = 0; k < placed.size(); ++k) {
            const TEntry& e = *placed[k];
            std::copy(e.Bytes.begin(), e.Bytes.end(), out.begin() + e.Offset);
            // After a moved or replaced page the old neighbouring bytes no longer belong there,
            // and the gap stays zero.
            if (!e.Original || e.Offset != e.OldOffset) continue;
            // The bytes after a page that kept its place stay, up to the page
            // after it in either file.
            const int64_t end = e.Offset + e.length;
            const int64_t next = k + 1 < placed.size() ? placed[k + 1]->Offset : size;
            // Stopping at the next page of the new file protects its place; stopping at the next
            // old start keeps out the bytes of a page that has moved away.
            copyOld(end, std::min(next, nextOldStart(e.Offset)));
        }

        TByteWriter head;
        // SpriteStart and SoundStart are written unchanged, which holds because pictures are
        // replaced one for one.
        head.u16le(static_cast<uint16_t>(entries_.size())).u16le(v_.SpriteStart).u16le(v_.SoundStart);
        for (const TEntry& e : entries_) head.u32le(static_cast<uint32_t>(e.Offset));
        // All offsets first, then all lengths, the order LoadVSwap reads them in.
        for (const TEntry& e : entries_) head.u16le(e.length);
        std::copy(head.bytes().begin(), head.bytes().end(), out.begin());
        return out;
    }

    std::span<const uint8_t> file_;
    const TVSwap& v_;
    const TPageFileChanges& changes_;
    int last_ = 0, pictureEnd_ = 0;
    std::vector<TEntry> entries_;
    // A deque, because adding to its end does not move the vectors that entries already view.
    std::deque<std::vector<uint8_t>> owned_;
};

}  // namespace

// `file` must be the bytes `vswap` was loaded from, counted from the page file's first byte, since
// the offsets in its table are used to index it. The result is a buffer of its own; without
// changes it is a plain copy of the input.
TOutcome<std::vector<uint8_t>> RebuildVSwap(std::span<const uint8_t> file, const TVSwap& vswap,
                                            const TPageFileChanges& changes) {
    if (changes.empty()) return std::vector<uint8_t>(file.begin(), file.end());
    return TRebuild(file, vswap, changes).Run();
}
