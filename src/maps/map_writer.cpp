#include "maps/map_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "maps/huffman_encoder.h"
#include "maps/level.h"
#include "maps/level_codecs.h"
#include "maps/level_encoders.h"
#include "maps/level_header.h"
#include "maps/maphead.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

namespace {

constexpr char kSignature[] = "TED5v1.0";
constexpr size_t kSignatureSize = 8;
// TED5 writes these four bytes after each level header; the games skip them.
constexpr uint8_t kMarker[4] = {'!', 'I', 'D', '!'};
constexpr size_t kMapheadOffsetsEnd = kMapheadBytes;
// Keen Dreams' map header keeps the stored size of each Huffman-coded level
// header in one byte, at 402 + level; the game reads that many bytes.
constexpr size_t kHeaderSizesEnd = 502;
constexpr size_t kMaxStored = 0xFFFF;

template <typename T>
TOutcome<T> Fail(std::string why) {
    return TOutcome<T>::Fail(std::move(why));
}

std::string LevelText(int level) { return "level " + std::to_string(level); }

void SetS32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    TByteWriter::StoreLE(std::span(out).subspan(at, 4), static_cast<uint32_t>(value));
}

std::string PlaneText(int level, size_t p) { return LevelText(level) + ", plane " + std::to_string(p) + ": "; }

using TPlanes = std::array<std::optional<std::vector<uint8_t>>, 3>;

// A level ready to be placed in the file. For Carmack and RLEW-only sets a
// plane's payload is its stored bytes; for Huffman sets it is the RLEW data
// that the dictionary codes when the level is placed. `kept` holds the
// stored bytes of a plane whose values did not change: they go into the
// file as they were (Huffman sets: while their dictionary stays).
struct TPrepared {
    uint8_t Number = 0;
    uint16_t width = 0, height = 0;
    std::array<uint8_t, kLevelNameSize> NameBytes{};
    TPlanes Payload;
    TPlanes Kept;
    bool Marker = false;
};

struct TPlaced {
    std::vector<uint8_t> Bytes;
    size_t HeaderAt = 0;     // in the file
    size_t HeaderCoded = 0;  // stored bytes of the header
};

// What each byte of a Huffman set's RLEW data costs coded with `tree`: its
// code length, and a byte without a code far more than any code.
TByteCosts CodeCosts(const THuffTree& tree) {
    const THuffEncoder encoder(tree);
    TByteCosts costs{};
    for (size_t b = 0; b < costs.size(); ++b) {
        const unsigned bits = encoder.CodeLength(static_cast<uint8_t>(b));
        costs[b] = bits > 0 ? bits : 1u << 16;
    }
    return costs;
}

// `costs`: a Huffman set's dictionary is known, so the RLEW data is the one
// that codes shortest with it.
TOutcome<std::vector<uint8_t>> PlanePayload(const std::vector<uint16_t>& plane, uint16_t tag, TMapEncoding enc,
                                            int level, size_t p, const TByteCosts* costs) {
    const std::string where = PlaneText(level, p);
    auto rlew =
        enc == TMapEncoding::Huffman && costs ? RlewCompressCheapest(plane, tag, *costs) : RlewCompress(plane, tag);
    if (!rlew) return Fail<std::vector<uint8_t>>(where + rlew.error());
    if (enc == TMapEncoding::Carmack) {
        auto code = CarmackCompress(*rlew);
        if (!code) return Fail<std::vector<uint8_t>>(where + code.error());
        return std::move(*code);
    }
    auto bytes = WordsToBytes(*rlew);
    // RLEW-only planes store these bytes, sized in 16 bits; Huffman planes
    // start with their count as a 16-bit word.
    if (bytes.size() > kMaxStored)
        return Fail<std::vector<uint8_t>>(where + "its RLEW data takes " + std::to_string(bytes.size()) +
                                          " bytes, more than the 65535 the format can give");
    return bytes;
}

// `kept`: the stored bytes of planes known to hold these values; a Carmack
// or RLEW-only plane among them is not encoded again.
TOutcome<TPrepared> Prepare(const TLevel& level, uint8_t number, uint16_t tag, TMapEncoding enc,
                            const TByteCosts* costs, const TPlanes& kept = {}) {
    if (TStatus storable = CheckStorable(level); !storable)
        return Fail<TPrepared>(LevelText(number) + ": " + storable.error());
    TPrepared p;
    p.Number = number;
    p.width = level.Width;
    p.height = level.Height;
    p.Kept = kept;
    std::copy(level.Name.begin(), level.Name.end(), p.NameBytes.begin());
    for (size_t k = 0; k < 3; ++k) {
        const auto& plane = level.Planes[k];
        if (plane.empty()) {
            p.Kept[k].reset();
            continue;
        }
        if (kept[k] && enc != TMapEncoding::Huffman) {
            p.Payload[k] = kept[k];
            continue;
        }
        auto payload = QUILL_TRY(PlanePayload(plane, tag, enc, number, k, costs));
        p.Payload[k] = std::move(payload);
    }
    return p;
}

// The coder of a Huffman set, noting when a byte has no code in it.
struct TCoder {
    const THuffEncoder* Encoder = nullptr;  // null: not a Huffman set
    bool* Uncoded = nullptr;
    TOutcome<std::vector<uint8_t>> operator()(std::span<const uint8_t> bytes) const {
        if (Encoder->FirstUncoded(bytes) >= 0 && Uncoded) *Uncoded = true;
        return Encoder->Compress(bytes);
    }
};

// The stored form of each plane: its kept bytes, or its payload (Huffman
// sets: the expanded length, then the payload coded).
TOutcome<TPlanes> StoredPlanes(const TPrepared& level, const TCoder& coder) {
    TPlanes out;
    for (size_t p = 0; p < 3; ++p) {
        if (!level.Payload[p]) continue;
        if (level.Kept[p]) {
            out[p] = level.Kept[p];
            continue;
        }
        std::vector<uint8_t> stored = *level.Payload[p];
        if (coder.Encoder) {
            auto bits = coder(stored);
            if (!bits) return Fail<TPlanes>(PlaneText(level.Number, p) + bits.error());
            TByteWriter coded;
            coded.u16le(static_cast<uint16_t>(stored.size())).bytes(*bits);
            stored = coded.take();
        }
        if (stored.size() > kMaxStored)
            return Fail<TPlanes>(PlaneText(level.Number, p) + "it takes " + std::to_string(stored.size()) +
                                 " bytes stored, more than the 65535 a level header can give");
        out[p] = std::move(stored);
    }
    return out;
}

// The level's header as stored, for planes at `offsets`.
TOutcome<std::vector<uint8_t>> StoredHeader(const TPrepared& level, const TPlanes& planes,
                                            const std::array<size_t, 3>& offsets, const TCoder& coder,
                                            bool headerSizeTable) {
    using TR = TOutcome<std::vector<uint8_t>>;
    TLevelHeader h;
    h.Width = level.width;
    h.Height = level.height;
    h.NameBytes = level.NameBytes;
    h.HasName = true;
    for (size_t p = 0; p < 3; ++p) {
        if (!planes[p]) continue;
        if (offsets[p] > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return TR::Fail("the map file would grow past the 2 GiB its offsets can reach");
        h.PlaneOffsets[p] = static_cast<int32_t>(offsets[p]);
        h.PlaneSizes[p] = static_cast<uint16_t>(planes[p]->size());
    }
    std::vector<uint8_t> header = LevelHeaderBytes(h);
    if (!coder.Encoder) return header;
    auto bits = coder(header);
    if (!bits) return TR::Fail(LevelText(level.Number) + ", level header: " + bits.error());
    if (headerSizeTable && bits->size() > 255)
        return TR::Fail(LevelText(level.Number) + ": its coded level header takes " + std::to_string(bits->size()) +
                        " bytes, more than the one byte the map header keeps for its size");
    return std::move(*bits);
}

// The bytes of a level placed at file position `at`: planes, header, marker.
TOutcome<TPlaced> Place(const TPrepared& level, size_t at, const TCoder& coder, bool headerSizeTable) {
    auto planes = QUILL_TRY(StoredPlanes(level, coder));
    TPlaced out;
    std::array<size_t, 3> offsets{};
    for (size_t p = 0; p < 3; ++p) {
        if (!planes[p]) continue;
        offsets[p] = at + out.Bytes.size();
        out.Bytes.insert(out.Bytes.end(), planes[p]->begin(), planes[p]->end());
    }
    out.HeaderAt = at + out.Bytes.size();
    if (out.HeaderAt > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return Fail<TPlaced>("the map file would grow past the 2 GiB its offsets can reach");
    auto header = QUILL_TRY(StoredHeader(level, planes, offsets, coder, headerSizeTable));
    out.HeaderCoded = header.size();
    out.Bytes.insert(out.Bytes.end(), header.begin(), header.end());
    if (level.Marker) out.Bytes.insert(out.Bytes.end(), std::begin(kMarker), std::end(kMarker));
    return out;
}

// What the original file holds for one level.
struct TOriginal {
    bool Present = false;  // its offset lies inside the file
    bool Parsed = false;   // its header could be read
    TLevelHeader Header;
    bool Marker = false;
    std::vector<std::pair<size_t, size_t>> Ranges;  // [begin, end) of its header and planes
    size_t begin = 0, end = 0;                      // the span of all of them
    bool Exclusive = false;                         // no other level's bytes lie in that span
};

std::array<TOriginal, kLevelSlots> Survey(const TMapSetBytes& set, const std::array<int32_t, kLevelSlots>& offsets) {
    std::array<TOriginal, kLevelSlots> levels;
    const auto file = set.Gamemaps;
    for (size_t l = 0; l < kLevelSlots; ++l) {
        TOriginal& o = levels[l];
        if (offsets[l] <= 0 || static_cast<size_t>(offsets[l]) >= file.size()) continue;
        o.Present = true;
        size_t at = static_cast<size_t>(offsets[l]);
        auto rest = file.subspan(at);
        size_t headerEnd = at;
        if (set.Encoding == TMapEncoding::Huffman) {
            std::array<uint8_t, kLevelHeaderSize> bytes{};
            size_t used = 0;
            size_t got = set.Dictionary ? HuffExpand(rest, bytes, *set.Dictionary, &used) : 0;
            o.Parsed = got == bytes.size() && ParseLevelHeader(bytes, o.Header);
            headerEnd = at + std::max<size_t>(used, 1);
        } else {
            auto bytes = rest.first(std::min(rest.size(), kLevelHeaderSize));
            o.Parsed = ParseLevelHeader(bytes, o.Header);
            headerEnd = at + bytes.size();
        }
        if (file.size() - headerEnd >= 4 && std::memcmp(file.data() + headerEnd, kMarker, 4) == 0) {
            o.Marker = true;
            headerEnd += 4;
        }
        o.Ranges.emplace_back(at, headerEnd);
        if (o.Parsed) {
            for (size_t p = 0; p < 3; ++p) {
                int32_t po = o.Header.PlaneOffsets[p];
                if (po <= 0 || static_cast<size_t>(po) >= file.size()) continue;
                size_t b = static_cast<size_t>(po);
                o.Ranges.emplace_back(b, std::min(file.size(), b + std::max<size_t>(o.Header.PlaneSizes[p], 1)));
            }
        }
        o.begin = o.Ranges[0].first;
        o.end = o.Ranges[0].second;
        for (auto [b, e] : o.Ranges) o.begin = std::min(o.begin, b), o.end = std::max(o.end, e);
    }
    for (size_t l = 0; l < kLevelSlots; ++l) {
        TOriginal& o = levels[l];
        if (!o.Present) continue;
        o.Exclusive = o.begin >= kSignatureSize;
        for (size_t m = 0; m < kLevelSlots && o.Exclusive; ++m) {
            if (m == l) continue;
            for (auto [b, e] : levels[m].Ranges)
                if (b < o.end && o.begin < e) o.Exclusive = false;
        }
    }
    return levels;
}

// An untouched level of a Huffman set, decoded to its RLEW data so that a
// new dictionary can code it again.
TOutcome<TPrepared> Recode(const TMapSetBytes& set, const TOriginal& o, uint8_t number) {
    if (!o.Parsed)
        return Fail<TPrepared>(LevelText(number) +
                               " of the map file cannot be read, so it cannot be coded with a new dictionary");
    TPrepared p;
    p.Number = number;
    p.width = o.Header.Width;
    p.height = o.Header.Height;
    p.NameBytes = o.Header.NameBytes;
    p.Marker = o.Marker;
    const auto file = set.Gamemaps;
    for (size_t k = 0; k < 3; ++k) {
        int32_t po = o.Header.PlaneOffsets[k];
        if (po <= 0 || static_cast<size_t>(po) >= file.size()) continue;
        auto stored = file.subspan(static_cast<size_t>(po));
        stored = stored.first(std::min<size_t>(stored.size(), o.Header.PlaneSizes[k]));
        TByteReader r(stored);
        uint16_t length = r.u16le();
        std::vector<uint8_t> bytes(r.ok() ? length : 0);
        if (r.ok()) bytes.resize(HuffExpand(stored.subspan(2), bytes, *set.Dictionary));
        p.Payload[k] = std::move(bytes);
    }
    return p;
}

// The values a stored plane gives, when it decodes cleanly to `cells`
// values: the whole code used, the RLEW length right, nothing cut short.
std::optional<std::vector<uint16_t>> StoredValues(std::span<const uint8_t> stored, TMapEncoding enc,
                                                  const THuffTree* tree, uint16_t tag, size_t cells) {
    std::vector<uint16_t> rlew;
    if (enc == TMapEncoding::RlewOnly) {
        rlew.resize(stored.size() / 2);
        TByteReader r(stored);
        for (auto& w : rlew) w = r.u16le();
    } else {
        TByteReader r(stored);
        const uint16_t expanded = r.u16le();
        if (!r.ok() || expanded % 2) return std::nullopt;
        if (enc == TMapEncoding::Carmack) {
            rlew.assign(expanded / 2, 0);
            if (CarmackExpand(stored.subspan(2), rlew).Status != TCarmackStatus::Complete) return std::nullopt;
        } else {
            std::vector<uint8_t> bytes(expanded);
            if (!tree || HuffExpand(stored.subspan(2), bytes, *tree) != bytes.size()) return std::nullopt;
            rlew.resize(expanded / 2);
            TByteReader b(bytes);
            for (auto& w : rlew) w = b.u16le();
        }
    }
    if (rlew.empty() || rlew[0] != 2 * cells) return std::nullopt;
    std::vector<uint16_t> plane(cells, 0);
    if (RlewExpand(std::span(rlew).subspan(1), tag, plane) != cells) return std::nullopt;
    return plane;
}

// The stored bytes of each plane of `level` whose values equal what the
// original level's plane gives.
TPlanes UnchangedPlanes(const TMapSetBytes& set, const TOriginal& o, const TLevel& level, uint16_t tag) {
    TPlanes kept;
    if (!o.Parsed) return kept;
    const size_t cells = size_t{level.Width} * level.Height;
    for (size_t p = 0; p < 3; ++p) {
        const int32_t po = o.Header.PlaneOffsets[p];
        if (level.Planes[p].empty() || po <= 0 || static_cast<size_t>(po) >= set.Gamemaps.size()) continue;
        auto stored = set.Gamemaps.subspan(static_cast<size_t>(po));
        if (stored.size() < o.Header.PlaneSizes[p]) continue;
        stored = stored.first(o.Header.PlaneSizes[p]);
        auto values = StoredValues(stored, set.Encoding, set.Dictionary, tag, cells);
        if (values && *values == level.Planes[p]) kept[p] = std::vector<uint8_t>(stored.begin(), stored.end());
    }
    return kept;
}

// A level written where it stood: its header at its old offset, its planes
// in the space before the header as far as they fit there, one after
// another in plane order, the others at the end of the file (`end`, as it
// is being written). Everything else in the level's old space is zeroed.
// Empty when the header itself no longer fits its old space (a
// Huffman-coded header that codes longer), unless the level ends the file:
// then the header may grow and the planes that move follow it. The marker
// after the header is left out when only it no longer fits (the games do
// not read it).
struct TInPlace {
    std::vector<uint8_t> After;  // the bytes for `end` on
    size_t HeaderCoded = 0;
};

// A Huffman-coded header codes to a length of its own for every set of
// offsets and sizes it names, so the layout that is sure to fit is the old
// one: when every plane's stored bytes fit the place its old header names,
// each plane goes there, its size kept as it was (the bytes after its code
// are zero; the game reads them and decodes only up to the expanded
// length), and the header names what it named before.
TOutcome<std::optional<TInPlace>> InOldPlaces(const TPrepared& level, const TOriginal& o, size_t headerAt,
                                              const TPlanes& planes, std::vector<uint8_t>& image, const TCoder& coder,
                                              bool headerSizeTable) {
    if (!o.Parsed) return std::optional<TInPlace>{};
    TPlanes padded;
    std::array<size_t, 3> offsets{};
    for (size_t p = 0; p < 3; ++p) {
        if (!planes[p]) continue;
        const int32_t at = o.Header.PlaneOffsets[p];
        const size_t size = o.Header.PlaneSizes[p];
        if (at <= 0 || static_cast<size_t>(at) < o.begin || static_cast<size_t>(at) + size > headerAt ||
            planes[p]->size() > size)
            return std::optional<TInPlace>{};
        offsets[p] = static_cast<size_t>(at);
        for (size_t q = 0; q < p; ++q)
            if (planes[q] && offsets[q] < offsets[p] + size && offsets[p] < offsets[q] + padded[q]->size())
                return std::optional<TInPlace>{};
        padded[p] = planes[p];
        padded[p]->resize(size, 0);
    }
    auto header = QUILL_TRY(StoredHeader(level, padded, offsets, coder, headerSizeTable));
    if (header.size() > o.end - headerAt) return std::optional<TInPlace>{};
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(o.begin), image.begin() + static_cast<std::ptrdiff_t>(o.end),
              uint8_t{0});
    for (size_t p = 0; p < 3; ++p)
        if (padded[p])
            std::copy(padded[p]->begin(), padded[p]->end(), image.begin() + static_cast<std::ptrdiff_t>(offsets[p]));
    TInPlace out;
    out.HeaderCoded = header.size();
    if (level.Marker && header.size() + sizeof kMarker <= o.end - headerAt)
        header.insert(header.end(), std::begin(kMarker), std::end(kMarker));
    std::copy(header.begin(), header.end(), image.begin() + static_cast<std::ptrdiff_t>(headerAt));
    return std::optional<TInPlace>{std::move(out)};
}
TOutcome<std::optional<TInPlace>> PlaceInPlace(const TPrepared& level, const TOriginal& o, size_t headerAt, size_t end,
                                               std::vector<uint8_t>& image, const TCoder& coder, bool headerSizeTable) {
    auto planes = QUILL_TRY(StoredPlanes(level, coder));
    const bool endsFile = o.end == end;
    size_t room = o.end - headerAt;
    if (coder.Encoder) {
        auto same = QUILL_TRY(InOldPlaces(level, o, headerAt, planes, image, coder, headerSizeTable));
        if (same) return same;
    }
    // A header that may grow sets where the moved planes start, which its
    // plane offsets name: a few rounds find a room that holds it. A
    // Huffman-coded header that does not fit may code shorter with the moved
    // planes a few bytes further on: up to 255 zero bytes go before them.
    size_t pad = 0;
    for (int round = 0; round < 8;) {
        const size_t movedAt = endsFile ? headerAt + room : end + pad;
        std::array<size_t, 3> offsets{};
        size_t cursor = o.begin;
        TInPlace out;
        out.After.assign(movedAt - end, 0);
        for (size_t p = 0; p < 3; ++p) {
            if (!planes[p]) continue;
            const size_t size = planes[p]->size();
            if (cursor + size <= headerAt) {
                offsets[p] = cursor;
                cursor += size;
            } else {
                offsets[p] = end + out.After.size();
                out.After.insert(out.After.end(), planes[p]->begin(), planes[p]->end());
            }
        }
        auto header = QUILL_TRY(StoredHeader(level, planes, offsets, coder, headerSizeTable));
        const size_t wanted = header.size() + (level.Marker ? sizeof kMarker : 0);
        if (header.size() > room) {
            if (endsFile) {
                room = wanted;
                ++round;
            } else if (out.After.size() == pad || !coder.Encoder || ++pad > 255) {
                return std::optional<TInPlace>{};
            }
            continue;
        }
        std::fill(image.begin() + static_cast<std::ptrdiff_t>(o.begin),
                  image.begin() + static_cast<std::ptrdiff_t>(o.end), uint8_t{0});
        for (size_t p = 0; p < 3; ++p)
            if (planes[p] && offsets[p] < headerAt)
                std::copy(planes[p]->begin(), planes[p]->end(),
                          image.begin() + static_cast<std::ptrdiff_t>(offsets[p]));
        // The header, and its marker, in the old space and on into the
        // bytes after it when it ends the file.
        out.HeaderCoded = header.size();
        std::vector<uint8_t> stored = std::move(header);
        if (level.Marker && wanted <= room) stored.insert(stored.end(), std::begin(kMarker), std::end(kMarker));
        const size_t inside = std::min(stored.size(), o.end - headerAt);
        std::copy_n(stored.begin(), inside, image.begin() + static_cast<std::ptrdiff_t>(headerAt));
        std::copy(stored.begin() + static_cast<std::ptrdiff_t>(inside), stored.end(), out.After.begin());
        return std::optional<TInPlace>{std::move(out)};
    }
    return std::optional<TInPlace>{};
}

}  // namespace

TOutcome<TMapSetFiles> BuildMapSet(const std::vector<std::optional<TLevel>>& levels, uint16_t tag,
                                   TMapEncoding encoding, const THuffTree* tree) {
    if (levels.size() > kLevelSlots) return Fail<TMapSetFiles>("a map set holds at most 100 levels");
    std::vector<TPrepared> prepared;
    std::vector<uint8_t> sample;
    std::optional<TByteCosts> costs;
    if (encoding == TMapEncoding::Huffman && tree) costs = CodeCosts(*tree);
    for (size_t l = 0; l < levels.size(); ++l) {
        if (!levels[l]) continue;
        auto p = QUILL_TRY(Prepare(*levels[l], static_cast<uint8_t>(l), tag, encoding, costs ? &*costs : nullptr));
        for (const auto& payload : p.Payload)
            if (payload) sample.insert(sample.end(), payload->begin(), payload->end());
        prepared.push_back(std::move(p));
    }
    TMapSetFiles files;
    THuffTree built;
    std::optional<THuffEncoder> coder;
    if (encoding == TMapEncoding::Huffman) {
        if (!tree) {
            built = BuildHuffTree(sample);
            tree = &built;
        }
        coder.emplace(*tree);
        files.Mapdict = HuffTreeBytes(*tree);
    }
    files.Gamemaps.assign(kSignature, kSignature + kSignatureSize);
    files.Maphead.assign(kMapheadOffsetsEnd, 0);
    TByteWriter::StoreLE(std::span(files.Maphead).first(2), tag);
    const TCoder code{coder ? &*coder : nullptr, nullptr};
    for (const TPrepared& p : prepared) {
        auto placed = QUILL_TRY(Place(p, files.Gamemaps.size(), code, false));
        SetS32(files.Maphead, 2 + 4 * size_t{p.Number}, static_cast<int32_t>(placed.HeaderAt));
        files.Gamemaps.insert(files.Gamemaps.end(), placed.Bytes.begin(), placed.Bytes.end());
    }
    return files;
}

TOutcome<TMapSetUpdate> UpdateMapSet(const TMapSetBytes& set, const std::map<uint8_t, TLevel>& levels) {
    using TR = TOutcome<TMapSetUpdate>;
    if (set.Maphead.size() < 2) return TR::Fail("the map header is too short to hold the RLEW tag");
    if (set.Gamemaps.size() < kSignatureSize) return TR::Fail("the map file is too short to hold its signature");
    if (set.Encoding == TMapEncoding::Huffman && !set.Dictionary)
        return TR::Fail("a Huffman-coded map file needs its dictionary");
    TByteReader head(set.Maphead);
    const uint16_t tag = head.u16le();
    std::array<int32_t, kLevelSlots> offsets{};
    for (auto& o : offsets)
        if (head.has(4)) o = head.s32le();
    const bool headerSizeTable = set.Encoding == TMapEncoding::Huffman && set.Maphead.size() >= kHeaderSizesEnd;

    std::array<TOriginal, kLevelSlots> original = Survey(set, offsets);
    // A plane whose values did not change keeps its stored bytes.
    std::array<std::optional<TPrepared>, kLevelSlots> rewrite;
    std::optional<TByteCosts> costs;
    if (set.Encoding == TMapEncoding::Huffman) costs = CodeCosts(*set.Dictionary);
    for (const auto& [number, level] : levels) {
        if (number >= kLevelSlots) return TR::Fail(LevelText(number) + ": a map set holds levels 0 to 99");
        if (2 + 4 * size_t{number} + 4 > set.Maphead.size())
            return TR::Fail(LevelText(number) + ": the map header has no room for its offset");
        TPlanes kept;
        if (original[number].Present && CheckStorable(level).ok())
            kept = UnchangedPlanes(set, original[number], level, tag);
        auto p = QUILL_TRY(Prepare(level, number, tag, set.Encoding, costs ? &*costs : nullptr, kept));
        rewrite[number] = std::move(p);
    }
    // Replaced levels keep their stored name bytes (and what follows the
    // name's zero) when the name did not change.
    for (size_t l = 0; l < kLevelSlots; ++l) {
        if (!rewrite[l]) continue;
        const TOriginal& o = original[l];
        rewrite[l]->Marker = o.Marker;
        if (o.Parsed && o.Header.HasName && levels.at(static_cast<uint8_t>(l)).Name == o.Header.Name())
            rewrite[l]->NameBytes = o.Header.NameBytes;
    }

    TMapSetUpdate update;
    update.Files.Maphead.assign(set.Maphead.begin(), set.Maphead.end());
    std::optional<THuffEncoder> coder;
    THuffTree tree;
    if (set.Encoding == TMapEncoding::Huffman) {
        tree = *set.Dictionary;
        coder.emplace(tree);
    }
    auto record = [&](uint8_t number, const TPlaced& placed) {
        SetS32(update.Files.Maphead, 2 + 4 * size_t{number}, static_cast<int32_t>(placed.HeaderAt));
        if (headerSizeTable)
            update.Files.Maphead[kMapheadOffsetsEnd + number] = static_cast<uint8_t>(placed.HeaderCoded);
    };

    // In place where the header still fits its old space, else after the end.
    std::vector<uint8_t> image(set.Gamemaps.begin(), set.Gamemaps.end());
    std::vector<uint8_t> order;
    for (size_t l = 0; l < kLevelSlots; ++l)
        if (rewrite[l]) order.push_back(static_cast<uint8_t>(l));
    auto placeKey = [&](uint8_t l) { return original[l].Present ? original[l].begin : SIZE_MAX; };
    std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return placeKey(a) < placeKey(b); });
    // The level that ends the file goes first, while nothing follows it yet.
    std::stable_partition(order.begin(), order.end(),
                          [&](uint8_t l) { return original[l].Present && original[l].end == set.Gamemaps.size(); });
    bool uncoded = false;
    const TCoder code{coder ? &*coder : nullptr, &uncoded};
    std::vector<uint8_t> pending;
    for (uint8_t l : order) {
        const TOriginal& o = original[l];
        if (o.Present && o.Exclusive) {
            const bool endsFile = o.end == image.size();
            auto placed = PlaceInPlace(*rewrite[l], o, static_cast<size_t>(offsets[l]), image.size(), image, code,
                                       headerSizeTable);
            if (uncoded) break;
            if (!placed) return TR::Fail(placed.error());
            if (*placed) {
                // A level that ends the file grows there: nothing of it moves.
                if (!endsFile && !(*placed)->After.empty()) update.PlanesMoved.push_back(l);
                image.insert(image.end(), (*placed)->After.begin(), (*placed)->After.end());
                if (headerSizeTable)
                    update.Files.Maphead[kMapheadOffsetsEnd + l] = static_cast<uint8_t>((*placed)->HeaderCoded);
                continue;
            }
        }
        pending.push_back(l);
    }
    if (!uncoded) {
        for (uint8_t l : pending)
            if (original[l].Present && original[l].Exclusive)
                std::fill(image.begin() + static_cast<std::ptrdiff_t>(original[l].begin),
                          image.begin() + static_cast<std::ptrdiff_t>(original[l].end), uint8_t{0});
        for (uint8_t l : pending) {
            auto placed = Place(*rewrite[l], image.size(), code, headerSizeTable);
            if (uncoded) break;
            if (!placed) return TR::Fail(placed.error());
            image.insert(image.end(), placed->Bytes.begin(), placed->Bytes.end());
            record(l, *placed);
            update.Moved.push_back(l);
        }
    }
    if (!uncoded) {
        update.Files.Gamemaps = std::move(image);
        if (set.Encoding == TMapEncoding::Huffman) update.Files.Mapdict = HuffTreeBytes(tree);
        return update;
    }

    // The game's dictionary cannot code the new levels: a new one, built
    // from every level's data, codes them all, laid out afresh in the
    // original order after the bytes before the first level.
    update = TMapSetUpdate{};
    update.NewDictionary = true;
    update.Files.Maphead.assign(set.Maphead.begin(), set.Maphead.end());
    std::vector<uint8_t> sample;
    size_t firstLevel = set.Gamemaps.size();
    order.clear();
    for (size_t l = 0; l < kLevelSlots; ++l) {
        if (!rewrite[l] && original[l].Present) {
            auto p = QUILL_TRY(Recode(set, original[l], static_cast<uint8_t>(l)));
            rewrite[l] = std::move(p);
        }
        if (!rewrite[l]) continue;
        rewrite[l]->Kept = {};  // coded with the old dictionary
        order.push_back(static_cast<uint8_t>(l));
        if (original[l].Present) firstLevel = std::min(firstLevel, original[l].begin);
        for (const auto& payload : rewrite[l]->Payload)
            if (payload) sample.insert(sample.end(), payload->begin(), payload->end());
        auto name = rewrite[l]->NameBytes;
        sample.insert(sample.end(), name.begin(), name.end());
    }
    std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return placeKey(a) < placeKey(b); });
    tree = BuildHuffTree(sample);
    coder.emplace(tree);
    firstLevel = std::max(firstLevel, kSignatureSize);
    image.assign(set.Gamemaps.begin(), set.Gamemaps.begin() + static_cast<std::ptrdiff_t>(firstLevel));
    for (uint8_t l : order) {
        auto placed = QUILL_TRY(Place(*rewrite[l], image.size(), TCoder{&*coder, nullptr}, headerSizeTable));
        image.insert(image.end(), placed.Bytes.begin(), placed.Bytes.end());
        record(l, placed);
    }
    update.Files.Gamemaps = std::move(image);
    update.Files.Mapdict = HuffTreeBytes(tree);
    return update;
}
