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
Outcome<T> Fail(std::string why) {
    return Outcome<T>::Fail(std::move(why));
}

std::string LevelText(int level) { return "level " + std::to_string(level); }

void SetS32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    ByteWriter::StoreLE(std::span(out).subspan(at, 4), static_cast<uint32_t>(value));
}

std::string PlaneText(int level, size_t p) { return LevelText(level) + ", plane " + std::to_string(p) + ": "; }

using Planes = std::array<std::optional<std::vector<uint8_t>>, 3>;

// A level ready to be placed in the file. For Carmack and RLEW-only sets a
// plane's payload is its stored bytes; for Huffman sets it is the RLEW data
// that the dictionary codes when the level is placed. `kept` holds the
// stored bytes of a plane whose values did not change: they go into the
// file as they were (Huffman sets: while their dictionary stays).
struct Prepared {
    uint8_t number = 0;
    uint16_t width = 0, height = 0;
    std::array<uint8_t, kLevelNameSize> nameBytes{};
    Planes payload;
    Planes kept;
    bool marker = false;
};

struct Placed {
    std::vector<uint8_t> bytes;
    size_t headerAt = 0;     // in the file
    size_t headerCoded = 0;  // stored bytes of the header
};

// What each byte of a Huffman set's RLEW data costs coded with `tree`: its
// code length, and a byte without a code far more than any code.
ByteCosts CodeCosts(const THuffTree& tree) {
    const THuffEncoder encoder(tree);
    ByteCosts costs{};
    for (size_t b = 0; b < costs.size(); ++b) {
        const unsigned bits = encoder.CodeLength(static_cast<uint8_t>(b));
        costs[b] = bits > 0 ? bits : 1u << 16;
    }
    return costs;
}

// `costs`: a Huffman set's dictionary is known, so the RLEW data is the one
// that codes shortest with it.
Outcome<std::vector<uint8_t>> PlanePayload(const std::vector<uint16_t>& plane, uint16_t tag, MapEncoding enc,
                                                int level, size_t p, const ByteCosts* costs) {
    const std::string where = PlaneText(level, p);
    auto rlew = enc == MapEncoding::Huffman && costs ? RlewCompressCheapest(plane, tag, *costs)
                                                     : RlewCompress(plane, tag);
    if (!rlew) return Fail<std::vector<uint8_t>>(where + rlew.error());
    if (enc == MapEncoding::Carmack) {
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
Outcome<Prepared> Prepare(const TLevel& level, uint8_t number, uint16_t tag, MapEncoding enc,
                               const ByteCosts* costs, const Planes& kept = {}) {
    if (Status storable = CheckStorable(level); !storable)
        return Fail<Prepared>(LevelText(number) + ": " + storable.error());
    Prepared p;
    p.number = number;
    p.width = level.Width;
    p.height = level.Height;
    p.kept = kept;
    std::copy(level.Name.begin(), level.Name.end(), p.nameBytes.begin());
    for (size_t k = 0; k < 3; ++k) {
        const auto& plane = level.Planes[k];
        if (plane.empty()) {
            p.kept[k].reset();
            continue;
        }
        if (kept[k] && enc != MapEncoding::Huffman) {
            p.payload[k] = kept[k];
            continue;
        }
        auto payload = QUILL_TRY(PlanePayload(plane, tag, enc, number, k, costs));
        p.payload[k] = std::move(payload);
    }
    return p;
}

// The coder of a Huffman set, noting when a byte has no code in it.
struct Coder {
    const THuffEncoder* encoder = nullptr;  // null: not a Huffman set
    bool* uncoded = nullptr;
    Outcome<std::vector<uint8_t>> operator()(std::span<const uint8_t> bytes) const {
        if (encoder->FirstUncoded(bytes) >= 0 && uncoded) *uncoded = true;
        return encoder->Compress(bytes);
    }
};

// The stored form of each plane: its kept bytes, or its payload (Huffman
// sets: the expanded length, then the payload coded).
Outcome<Planes> StoredPlanes(const Prepared& level, const Coder& coder) {
    Planes out;
    for (size_t p = 0; p < 3; ++p) {
        if (!level.payload[p]) continue;
        if (level.kept[p]) {
            out[p] = level.kept[p];
            continue;
        }
        std::vector<uint8_t> stored = *level.payload[p];
        if (coder.encoder) {
            auto bits = coder(stored);
            if (!bits) return Fail<Planes>(PlaneText(level.number, p) + bits.error());
            ByteWriter coded;
            coded.u16le(static_cast<uint16_t>(stored.size())).bytes(*bits);
            stored = coded.take();
        }
        if (stored.size() > kMaxStored)
            return Fail<Planes>(PlaneText(level.number, p) + "it takes " + std::to_string(stored.size()) +
                                " bytes stored, more than the 65535 a level header can give");
        out[p] = std::move(stored);
    }
    return out;
}

// The level's header as stored, for planes at `offsets`.
Outcome<std::vector<uint8_t>> StoredHeader(const Prepared& level, const Planes& planes,
                                                const std::array<size_t, 3>& offsets, const Coder& coder,
                                                bool headerSizeTable) {
    using R = Outcome<std::vector<uint8_t>>;
    TLevelHeader h;
    h.Width = level.width;
    h.Height = level.height;
    h.NameBytes = level.nameBytes;
    h.HasName = true;
    for (size_t p = 0; p < 3; ++p) {
        if (!planes[p]) continue;
        if (offsets[p] > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return R::Fail("the map file would grow past the 2 GiB its offsets can reach");
        h.PlaneOffsets[p] = static_cast<int32_t>(offsets[p]);
        h.PlaneSizes[p] = static_cast<uint16_t>(planes[p]->size());
    }
    std::vector<uint8_t> header = LevelHeaderBytes(h);
    if (!coder.encoder) return header;
    auto bits = coder(header);
    if (!bits) return R::Fail(LevelText(level.number) + ", level header: " + bits.error());
    if (headerSizeTable && bits->size() > 255)
        return R::Fail(LevelText(level.number) + ": its coded level header takes " + std::to_string(bits->size()) +
                       " bytes, more than the one byte the map header keeps for its size");
    return std::move(*bits);
}

// The bytes of a level placed at file position `at`: planes, header, marker.
Outcome<Placed> Place(const Prepared& level, size_t at, const Coder& coder, bool headerSizeTable) {
    auto planes = QUILL_TRY(StoredPlanes(level, coder));
    Placed out;
    std::array<size_t, 3> offsets{};
    for (size_t p = 0; p < 3; ++p) {
        if (!planes[p]) continue;
        offsets[p] = at + out.bytes.size();
        out.bytes.insert(out.bytes.end(), planes[p]->begin(), planes[p]->end());
    }
    out.headerAt = at + out.bytes.size();
    if (out.headerAt > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return Fail<Placed>("the map file would grow past the 2 GiB its offsets can reach");
    auto header = QUILL_TRY(StoredHeader(level, planes, offsets, coder, headerSizeTable));
    out.headerCoded = header.size();
    out.bytes.insert(out.bytes.end(), header.begin(), header.end());
    if (level.marker) out.bytes.insert(out.bytes.end(), std::begin(kMarker), std::end(kMarker));
    return out;
}

// What the original file holds for one level.
struct Original {
    bool present = false;  // its offset lies inside the file
    bool parsed = false;   // its header could be read
    TLevelHeader header;
    bool marker = false;
    std::vector<std::pair<size_t, size_t>> ranges;  // [begin, end) of its header and planes
    size_t begin = 0, end = 0;                      // the span of all of them
    bool exclusive = false;                         // no other level's bytes lie in that span
};

std::array<Original, kLevelSlots> Survey(const TMapSetBytes& set, const std::array<int32_t, kLevelSlots>& offsets) {
    std::array<Original, kLevelSlots> levels;
    const auto file = set.Gamemaps;
    for (size_t l = 0; l < kLevelSlots; ++l) {
        Original& o = levels[l];
        if (offsets[l] <= 0 || static_cast<size_t>(offsets[l]) >= file.size()) continue;
        o.present = true;
        size_t at = static_cast<size_t>(offsets[l]);
        auto rest = file.subspan(at);
        size_t headerEnd = at;
        if (set.Encoding == MapEncoding::Huffman) {
            std::array<uint8_t, kLevelHeaderSize> bytes{};
            size_t used = 0;
            size_t got = set.Dictionary ? HuffExpand(rest, bytes, *set.Dictionary, &used) : 0;
            o.parsed = got == bytes.size() && ParseLevelHeader(bytes, o.header);
            headerEnd = at + std::max<size_t>(used, 1);
        } else {
            auto bytes = rest.first(std::min(rest.size(), kLevelHeaderSize));
            o.parsed = ParseLevelHeader(bytes, o.header);
            headerEnd = at + bytes.size();
        }
        if (file.size() - headerEnd >= 4 && std::memcmp(file.data() + headerEnd, kMarker, 4) == 0) {
            o.marker = true;
            headerEnd += 4;
        }
        o.ranges.emplace_back(at, headerEnd);
        if (o.parsed) {
            for (size_t p = 0; p < 3; ++p) {
                int32_t po = o.header.PlaneOffsets[p];
                if (po <= 0 || static_cast<size_t>(po) >= file.size()) continue;
                size_t b = static_cast<size_t>(po);
                o.ranges.emplace_back(b, std::min(file.size(), b + std::max<size_t>(o.header.PlaneSizes[p], 1)));
            }
        }
        o.begin = o.ranges[0].first;
        o.end = o.ranges[0].second;
        for (auto [b, e] : o.ranges) o.begin = std::min(o.begin, b), o.end = std::max(o.end, e);
    }
    for (size_t l = 0; l < kLevelSlots; ++l) {
        Original& o = levels[l];
        if (!o.present) continue;
        o.exclusive = o.begin >= kSignatureSize;
        for (size_t m = 0; m < kLevelSlots && o.exclusive; ++m) {
            if (m == l) continue;
            for (auto [b, e] : levels[m].ranges)
                if (b < o.end && o.begin < e) o.exclusive = false;
        }
    }
    return levels;
}

// An untouched level of a Huffman set, decoded to its RLEW data so that a
// new dictionary can code it again.
Outcome<Prepared> Recode(const TMapSetBytes& set, const Original& o, uint8_t number) {
    if (!o.parsed) return Fail<Prepared>(LevelText(number) + " of the map file cannot be read, so it cannot be coded with a new dictionary");
    Prepared p;
    p.number = number;
    p.width = o.header.Width;
    p.height = o.header.Height;
    p.nameBytes = o.header.NameBytes;
    p.marker = o.marker;
    const auto file = set.Gamemaps;
    for (size_t k = 0; k < 3; ++k) {
        int32_t po = o.header.PlaneOffsets[k];
        if (po <= 0 || static_cast<size_t>(po) >= file.size()) continue;
        auto stored = file.subspan(static_cast<size_t>(po));
        stored = stored.first(std::min<size_t>(stored.size(), o.header.PlaneSizes[k]));
        ByteReader r(stored);
        uint16_t length = r.u16le();
        std::vector<uint8_t> bytes(r.ok() ? length : 0);
        if (r.ok()) bytes.resize(HuffExpand(stored.subspan(2), bytes, *set.Dictionary));
        p.payload[k] = std::move(bytes);
    }
    return p;
}

// The values a stored plane gives, when it decodes cleanly to `cells`
// values: the whole code used, the RLEW length right, nothing cut short.
std::optional<std::vector<uint16_t>> StoredValues(std::span<const uint8_t> stored, MapEncoding enc,
                                                  const THuffTree* tree, uint16_t tag, size_t cells) {
    std::vector<uint16_t> rlew;
    if (enc == MapEncoding::RlewOnly) {
        rlew.resize(stored.size() / 2);
        ByteReader r(stored);
        for (auto& w : rlew) w = r.u16le();
    } else {
        ByteReader r(stored);
        const uint16_t expanded = r.u16le();
        if (!r.ok() || expanded % 2) return std::nullopt;
        if (enc == MapEncoding::Carmack) {
            rlew.assign(expanded / 2, 0);
            if (CarmackExpand(stored.subspan(2), rlew).status != CarmackStatus::Complete) return std::nullopt;
        } else {
            std::vector<uint8_t> bytes(expanded);
            if (!tree || HuffExpand(stored.subspan(2), bytes, *tree) != bytes.size()) return std::nullopt;
            rlew.resize(expanded / 2);
            ByteReader b(bytes);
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
Planes UnchangedPlanes(const TMapSetBytes& set, const Original& o, const TLevel& level, uint16_t tag) {
    Planes kept;
    if (!o.parsed) return kept;
    const size_t cells = size_t{level.Width} * level.Height;
    for (size_t p = 0; p < 3; ++p) {
        const int32_t po = o.header.PlaneOffsets[p];
        if (level.Planes[p].empty() || po <= 0 || static_cast<size_t>(po) >= set.Gamemaps.size()) continue;
        auto stored = set.Gamemaps.subspan(static_cast<size_t>(po));
        if (stored.size() < o.header.PlaneSizes[p]) continue;
        stored = stored.first(o.header.PlaneSizes[p]);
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
struct InPlace {
    std::vector<uint8_t> after;  // the bytes for `end` on
    size_t headerCoded = 0;
};

// A Huffman-coded header codes to a length of its own for every set of
// offsets and sizes it names, so the layout that is sure to fit is the old
// one: when every plane's stored bytes fit the place its old header names,
// each plane goes there, its size kept as it was (the bytes after its code
// are zero; the game reads them and decodes only up to the expanded
// length), and the header names what it named before.
Outcome<std::optional<InPlace>> InOldPlaces(const Prepared& level, const Original& o, size_t headerAt,
                                                  const Planes& planes, std::vector<uint8_t>& image,
                                                  const Coder& coder, bool headerSizeTable) {
    if (!o.parsed) return std::optional<InPlace>{};
    Planes padded;
    std::array<size_t, 3> offsets{};
    for (size_t p = 0; p < 3; ++p) {
        if (!planes[p]) continue;
        const int32_t at = o.header.PlaneOffsets[p];
        const size_t size = o.header.PlaneSizes[p];
        if (at <= 0 || static_cast<size_t>(at) < o.begin || static_cast<size_t>(at) + size > headerAt ||
            planes[p]->size() > size)
            return std::optional<InPlace>{};
        offsets[p] = static_cast<size_t>(at);
        for (size_t q = 0; q < p; ++q)
            if (planes[q] && offsets[q] < offsets[p] + size && offsets[p] < offsets[q] + padded[q]->size())
                return std::optional<InPlace>{};
        padded[p] = planes[p];
        padded[p]->resize(size, 0);
    }
    auto header = QUILL_TRY(StoredHeader(level, padded, offsets, coder, headerSizeTable));
    if (header.size() > o.end - headerAt) return std::optional<InPlace>{};
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(o.begin), image.begin() + static_cast<std::ptrdiff_t>(o.end),
              uint8_t{0});
    for (size_t p = 0; p < 3; ++p)
        if (padded[p]) std::copy(padded[p]->begin(), padded[p]->end(), image.begin() + static_cast<std::ptrdiff_t>(offsets[p]));
    InPlace out;
    out.headerCoded = header.size();
    if (level.marker && header.size() + sizeof kMarker <= o.end - headerAt)
        header.insert(header.end(), std::begin(kMarker), std::end(kMarker));
    std::copy(header.begin(), header.end(), image.begin() + static_cast<std::ptrdiff_t>(headerAt));
    return std::optional<InPlace>{std::move(out)};
}
Outcome<std::optional<InPlace>> PlaceInPlace(const Prepared& level, const Original& o, size_t headerAt,
                                                   size_t end, std::vector<uint8_t>& image, const Coder& coder,
                                                   bool headerSizeTable) {
    auto planes = QUILL_TRY(StoredPlanes(level, coder));
    const bool endsFile = o.end == end;
    size_t room = o.end - headerAt;
    if (coder.encoder) {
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
        InPlace out;
        out.after.assign(movedAt - end, 0);
        for (size_t p = 0; p < 3; ++p) {
            if (!planes[p]) continue;
            const size_t size = planes[p]->size();
            if (cursor + size <= headerAt) {
                offsets[p] = cursor;
                cursor += size;
            } else {
                offsets[p] = end + out.after.size();
                out.after.insert(out.after.end(), planes[p]->begin(), planes[p]->end());
            }
        }
        auto header = QUILL_TRY(StoredHeader(level, planes, offsets, coder, headerSizeTable));
        const size_t wanted = header.size() + (level.marker ? sizeof kMarker : 0);
        if (header.size() > room) {
            if (endsFile) {
                room = wanted;
                ++round;
            } else if (out.after.size() == pad || !coder.encoder || ++pad > 255) {
                return std::optional<InPlace>{};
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
        out.headerCoded = header.size();
        std::vector<uint8_t> stored = std::move(header);
        if (level.marker && wanted <= room) stored.insert(stored.end(), std::begin(kMarker), std::end(kMarker));
        const size_t inside = std::min(stored.size(), o.end - headerAt);
        std::copy_n(stored.begin(), inside, image.begin() + static_cast<std::ptrdiff_t>(headerAt));
        std::copy(stored.begin() + static_cast<std::ptrdiff_t>(inside), stored.end(), out.after.begin());
        return std::optional<InPlace>{std::move(out)};
    }
    return std::optional<InPlace>{};
}

}  // namespace

Outcome<MapSetFiles> BuildMapSet(const std::vector<std::optional<TLevel>>& levels, uint16_t tag,
                                      MapEncoding encoding, const THuffTree* tree) {
    if (levels.size() > kLevelSlots) return Fail<MapSetFiles>("a map set holds at most 100 levels");
    std::vector<Prepared> prepared;
    std::vector<uint8_t> sample;
    std::optional<ByteCosts> costs;
    if (encoding == MapEncoding::Huffman && tree) costs = CodeCosts(*tree);
    for (size_t l = 0; l < levels.size(); ++l) {
        if (!levels[l]) continue;
        auto p = QUILL_TRY(Prepare(*levels[l], static_cast<uint8_t>(l), tag, encoding, costs ? &*costs : nullptr));
        for (const auto& payload : p.payload)
            if (payload) sample.insert(sample.end(), payload->begin(), payload->end());
        prepared.push_back(std::move(p));
    }
    MapSetFiles files;
    THuffTree built;
    std::optional<THuffEncoder> coder;
    if (encoding == MapEncoding::Huffman) {
        if (!tree) {
            built = BuildHuffTree(sample);
            tree = &built;
        }
        coder.emplace(*tree);
        files.Mapdict = HuffTreeBytes(*tree);
    }
    files.Gamemaps.assign(kSignature, kSignature + kSignatureSize);
    files.Maphead.assign(kMapheadOffsetsEnd, 0);
    ByteWriter::StoreLE(std::span(files.Maphead).first(2), tag);
    const Coder code{coder ? &*coder : nullptr, nullptr};
    for (const Prepared& p : prepared) {
        auto placed = QUILL_TRY(Place(p, files.Gamemaps.size(), code, false));
        SetS32(files.Maphead, 2 + 4 * size_t{p.number}, static_cast<int32_t>(placed.headerAt));
        files.Gamemaps.insert(files.Gamemaps.end(), placed.bytes.begin(), placed.bytes.end());
    }
    return files;
}

Outcome<MapSetUpdate> UpdateMapSet(const TMapSetBytes& set, const std::map<uint8_t, TLevel>& levels) {
    using R = Outcome<MapSetUpdate>;
    if (set.Maphead.size() < 2) return R::Fail("the map header is too short to hold the RLEW tag");
    if (set.Gamemaps.size() < kSignatureSize) return R::Fail("the map file is too short to hold its signature");
    if (set.Encoding == MapEncoding::Huffman && !set.Dictionary)
        return R::Fail("a Huffman-coded map file needs its dictionary");
    ByteReader head(set.Maphead);
    const uint16_t tag = head.u16le();
    std::array<int32_t, kLevelSlots> offsets{};
    for (auto& o : offsets)
        if (head.has(4)) o = head.s32le();
    const bool headerSizeTable = set.Encoding == MapEncoding::Huffman && set.Maphead.size() >= kHeaderSizesEnd;

    std::array<Original, kLevelSlots> original = Survey(set, offsets);
    // A plane whose values did not change keeps its stored bytes.
    std::array<std::optional<Prepared>, kLevelSlots> rewrite;
    std::optional<ByteCosts> costs;
    if (set.Encoding == MapEncoding::Huffman) costs = CodeCosts(*set.Dictionary);
    for (const auto& [number, level] : levels) {
        if (number >= kLevelSlots) return R::Fail(LevelText(number) + ": a map set holds levels 0 to 99");
        if (2 + 4 * size_t{number} + 4 > set.Maphead.size())
            return R::Fail(LevelText(number) + ": the map header has no room for its offset");
        Planes kept;
        if (original[number].present && CheckStorable(level).ok())
            kept = UnchangedPlanes(set, original[number], level, tag);
        auto p = QUILL_TRY(Prepare(level, number, tag, set.Encoding, costs ? &*costs : nullptr, kept));
        rewrite[number] = std::move(p);
    }
    // Replaced levels keep their stored name bytes (and what follows the
    // name's zero) when the name did not change.
    for (size_t l = 0; l < kLevelSlots; ++l) {
        if (!rewrite[l]) continue;
        const Original& o = original[l];
        rewrite[l]->marker = o.marker;
        if (o.parsed && o.header.HasName && levels.at(static_cast<uint8_t>(l)).Name == o.header.Name())
            rewrite[l]->nameBytes = o.header.NameBytes;
    }

    MapSetUpdate update;
    update.Files.Maphead.assign(set.Maphead.begin(), set.Maphead.end());
    std::optional<THuffEncoder> coder;
    THuffTree tree;
    if (set.Encoding == MapEncoding::Huffman) {
        tree = *set.Dictionary;
        coder.emplace(tree);
    }
    auto record = [&](uint8_t number, const Placed& placed) {
        SetS32(update.Files.Maphead, 2 + 4 * size_t{number}, static_cast<int32_t>(placed.headerAt));
        if (headerSizeTable) update.Files.Maphead[kMapheadOffsetsEnd + number] = static_cast<uint8_t>(placed.headerCoded);
    };

    // In place where the header still fits its old space, else after the end.
    std::vector<uint8_t> image(set.Gamemaps.begin(), set.Gamemaps.end());
    std::vector<uint8_t> order;
    for (size_t l = 0; l < kLevelSlots; ++l)
        if (rewrite[l]) order.push_back(static_cast<uint8_t>(l));
    auto placeKey = [&](uint8_t l) { return original[l].present ? original[l].begin : SIZE_MAX; };
    std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return placeKey(a) < placeKey(b); });
    // The level that ends the file goes first, while nothing follows it yet.
    std::stable_partition(order.begin(), order.end(),
                          [&](uint8_t l) { return original[l].present && original[l].end == set.Gamemaps.size(); });
    bool uncoded = false;
    const Coder code{coder ? &*coder : nullptr, &uncoded};
    std::vector<uint8_t> pending;
    for (uint8_t l : order) {
        const Original& o = original[l];
        if (o.present && o.exclusive) {
            const bool endsFile = o.end == image.size();
            auto placed = PlaceInPlace(*rewrite[l], o, static_cast<size_t>(offsets[l]), image.size(), image, code,
                                       headerSizeTable);
            if (uncoded) break;
            if (!placed) return R::Fail(placed.error());
            if (*placed) {
                // A level that ends the file grows there: nothing of it moves.
                if (!endsFile && !(*placed)->after.empty()) update.PlanesMoved.push_back(l);
                image.insert(image.end(), (*placed)->after.begin(), (*placed)->after.end());
                if (headerSizeTable)
                    update.Files.Maphead[kMapheadOffsetsEnd + l] = static_cast<uint8_t>((*placed)->headerCoded);
                continue;
            }
        }
        pending.push_back(l);
    }
    if (!uncoded) {
        for (uint8_t l : pending)
            if (original[l].present && original[l].exclusive)
                std::fill(image.begin() + static_cast<std::ptrdiff_t>(original[l].begin),
                          image.begin() + static_cast<std::ptrdiff_t>(original[l].end), uint8_t{0});
        for (uint8_t l : pending) {
            auto placed = Place(*rewrite[l], image.size(), code, headerSizeTable);
            if (uncoded) break;
            if (!placed) return R::Fail(placed.error());
            image.insert(image.end(), placed->bytes.begin(), placed->bytes.end());
            record(l, *placed);
            update.Moved.push_back(l);
        }
    }
    if (!uncoded) {
        update.Files.Gamemaps = std::move(image);
        if (set.Encoding == MapEncoding::Huffman) update.Files.Mapdict = HuffTreeBytes(tree);
        return update;
    }

    // The game's dictionary cannot code the new levels: a new one, built
    // from every level's data, codes them all, laid out afresh in the
    // original order after the bytes before the first level.
    update = MapSetUpdate{};
    update.NewDictionary = true;
    update.Files.Maphead.assign(set.Maphead.begin(), set.Maphead.end());
    std::vector<uint8_t> sample;
    size_t firstLevel = set.Gamemaps.size();
    order.clear();
    for (size_t l = 0; l < kLevelSlots; ++l) {
        if (!rewrite[l] && original[l].present) {
            auto p = QUILL_TRY(Recode(set, original[l], static_cast<uint8_t>(l)));
            rewrite[l] = std::move(p);
        }
        if (!rewrite[l]) continue;
        rewrite[l]->kept = {};  // coded with the old dictionary
        order.push_back(static_cast<uint8_t>(l));
        if (original[l].present) firstLevel = std::min(firstLevel, original[l].begin);
        for (const auto& payload : rewrite[l]->payload)
            if (payload) sample.insert(sample.end(), payload->begin(), payload->end());
        auto name = rewrite[l]->nameBytes;
        sample.insert(sample.end(), name.begin(), name.end());
    }
    std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return placeKey(a) < placeKey(b); });
    tree = BuildHuffTree(sample);
    coder.emplace(tree);
    firstLevel = std::max(firstLevel, kSignatureSize);
    image.assign(set.Gamemaps.begin(), set.Gamemaps.begin() + static_cast<std::ptrdiff_t>(firstLevel));
    for (uint8_t l : order) {
        auto placed = QUILL_TRY(Place(*rewrite[l], image.size(), Coder{&*coder, nullptr}, headerSizeTable));
        image.insert(image.end(), placed.bytes.begin(), placed.bytes.end());
        record(l, placed);
    }
    update.Files.Gamemaps = std::move(image);
    update.Files.Mapdict = HuffTreeBytes(tree);
    return update;
}
