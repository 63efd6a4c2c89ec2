#include "maps/map_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "maps/huffman_encoder.h"
#include "maps/level.h"
#include "maps/level_encoders.h"
#include "maps/level_header.h"
#include "maps/maphead.h"
#include "streams/byte_reader.h"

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
EncodeResult<T> Fail(std::string why) {
    return EncodeResult<T>::Fail(std::move(why));
}

std::string LevelText(int level) { return "level " + std::to_string(level); }

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void SetS32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A level ready to be placed in the file. For Carmack and RLEW-only sets a
// plane's payload is its stored bytes; for Huffman sets it is the RLEW data
// that the dictionary codes when the level is placed.
struct Prepared {
    uint8_t number = 0;
    uint16_t width = 0, height = 0;
    std::array<uint8_t, kLevelNameSize> nameBytes{};
    std::array<std::optional<std::vector<uint8_t>>, 3> payload;
    bool marker = false;
};

struct Placed {
    std::vector<uint8_t> bytes;
    size_t headerAt = 0;     // in the file
    size_t headerCoded = 0;  // stored bytes of the header
};

EncodeResult<std::vector<uint8_t>> PlanePayload(const std::vector<uint16_t>& plane, uint16_t tag, MapEncoding enc,
                                                int level, int p) {
    const std::string where = LevelText(level) + ", plane " + std::to_string(p) + ": ";
    auto rlew = RlewCompress(plane, tag);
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

EncodeResult<Prepared> Prepare(const MapLevel& level, uint8_t number, uint16_t tag, MapEncoding enc) {
    if (std::string problem = LevelProblem(level); !problem.empty())
        return Fail<Prepared>(LevelText(number) + ": " + problem);
    Prepared p;
    p.number = number;
    p.width = level.Width;
    p.height = level.Height;
    std::copy(level.Name.begin(), level.Name.end(), p.nameBytes.begin());
    for (int k = 0; k < 3; ++k) {
        const auto& plane = level.Planes[static_cast<size_t>(k)];
        if (plane.empty()) continue;
        auto payload = PlanePayload(plane, tag, enc, number, k);
        if (!payload) return Fail<Prepared>(payload.error());
        p.payload[static_cast<size_t>(k)] = std::move(*payload);
    }
    return p;
}

// The bytes of a level placed at file position `at`: planes, header, marker.
// `uncoded` is set when the failure is a byte the dictionary has no code for.
//
// With `headerAt` past the planes' end, zeros fill the gap so that the header
// stands there: a level re-encoded in its old place keeps its offset, and so
// the map header its bytes, whenever its planes did not grow.
EncodeResult<Placed> Place(const Prepared& level, size_t at, MapEncoding enc, const THuffEncoder* coder,
                           bool headerSizeTable, bool* uncoded, size_t headerAt = 0) {
    Placed out;
    TLevelHeader h;
    h.Width = level.width;
    h.Height = level.height;
    h.NameBytes = level.nameBytes;
    h.HasName = true;
    auto code = [&](std::span<const uint8_t> bytes) {
        if (coder->FirstUncoded(bytes) >= 0 && uncoded) *uncoded = true;
        return coder->Compress(bytes);
    };
    for (size_t p = 0; p < 3; ++p) {
        if (!level.payload[p]) continue;
        const std::vector<uint8_t>& payload = *level.payload[p];
        std::vector<uint8_t> coded;
        const std::vector<uint8_t>* stored = &payload;
        if (enc == MapEncoding::Huffman) {
            PutU16(coded, static_cast<uint16_t>(payload.size()));
            auto bits = code(payload);
            if (!bits) return Fail<Placed>(LevelText(level.number) + ", plane " + std::to_string(p) + ": " + bits.error());
            coded.insert(coded.end(), bits->begin(), bits->end());
            stored = &coded;
        }
        if (stored->size() > kMaxStored)
            return Fail<Placed>(LevelText(level.number) + ", plane " + std::to_string(p) + ": it takes " +
                                std::to_string(stored->size()) +
                                " bytes stored, more than the 65535 a level header can give");
        size_t offset = at + out.bytes.size();
        if (offset > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return Fail<Placed>("the map file would grow past the 2 GiB its offsets can reach");
        h.PlaneOffsets[p] = static_cast<int32_t>(offset);
        h.PlaneSizes[p] = static_cast<uint16_t>(stored->size());
        out.bytes.insert(out.bytes.end(), stored->begin(), stored->end());
    }
    if (headerAt > at + out.bytes.size()) out.bytes.resize(headerAt - at, 0);
    out.headerAt = at + out.bytes.size();
    if (out.headerAt > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return Fail<Placed>("the map file would grow past the 2 GiB its offsets can reach");
    std::vector<uint8_t> header = LevelHeaderBytes(h);
    if (enc == MapEncoding::Huffman) {
        auto bits = code(header);
        if (!bits) return Fail<Placed>(LevelText(level.number) + ", level header: " + bits.error());
        header = std::move(*bits);
        if (headerSizeTable && header.size() > 255)
            return Fail<Placed>(LevelText(level.number) + ": its coded level header takes " +
                                std::to_string(header.size()) +
                                " bytes, more than the one byte the map header keeps for its size");
    }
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

std::array<Original, kLevelSlots> Survey(const MapSetOriginal& set, const std::array<int32_t, kLevelSlots>& offsets) {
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
EncodeResult<Prepared> Recode(const MapSetOriginal& set, const Original& o, uint8_t number) {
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

}  // namespace

std::string LevelProblem(const MapLevel& level) {
    const uint32_t cells = uint32_t{level.Width} * level.Height;
    const std::string size = std::to_string(level.Width) + " x " + std::to_string(level.Height);
    if (cells == 0) return "a level of " + size + " tiles holds nothing; a level is at least 1 x 1";
    if (cells > kMaxLevelCells)
        return size + " is " + std::to_string(cells) + " tiles, more than the " + std::to_string(kMaxLevelCells) +
               " a level can hold (a plane's length in bytes is stored in 16 bits)";
    for (size_t p = 0; p < 3; ++p) {
        const auto& plane = level.Planes[p];
        if (!plane.empty() && plane.size() != cells)
            return "plane " + std::to_string(p) + " holds " + std::to_string(plane.size()) + " values for " + size +
                   " tiles";
    }
    if (level.Name.size() > kLevelNameSize)
        return "the name \"" + level.Name + "\" is longer than the 16 bytes a level header holds";
    return {};
}

EncodeResult<MapSetFiles> BuildMapSet(const std::vector<std::optional<MapLevel>>& levels, uint16_t tag,
                                      MapEncoding encoding, const THuffTree* tree) {
    if (levels.size() > kLevelSlots) return Fail<MapSetFiles>("a map set holds at most 100 levels");
    std::vector<Prepared> prepared;
    std::vector<uint8_t> sample;
    for (size_t l = 0; l < levels.size(); ++l) {
        if (!levels[l]) continue;
        auto p = Prepare(*levels[l], static_cast<uint8_t>(l), tag, encoding);
        if (!p) return Fail<MapSetFiles>(p.error());
        for (const auto& payload : p->payload)
            if (payload) sample.insert(sample.end(), payload->begin(), payload->end());
        prepared.push_back(std::move(*p));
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
    files.Maphead[0] = static_cast<uint8_t>(tag);
    files.Maphead[1] = static_cast<uint8_t>(tag >> 8);
    for (const Prepared& p : prepared) {
        auto placed = Place(p, files.Gamemaps.size(), encoding, coder ? &*coder : nullptr, false, nullptr);
        if (!placed) return Fail<MapSetFiles>(placed.error());
        SetS32(files.Maphead, 2 + 4 * size_t{p.number}, static_cast<int32_t>(placed->headerAt));
        files.Gamemaps.insert(files.Gamemaps.end(), placed->bytes.begin(), placed->bytes.end());
    }
    return files;
}

EncodeResult<MapSetUpdate> UpdateMapSet(const MapSetOriginal& set, const std::map<uint8_t, MapLevel>& levels) {
    using R = EncodeResult<MapSetUpdate>;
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

    std::array<std::optional<Prepared>, kLevelSlots> rewrite;
    for (const auto& [number, level] : levels) {
        if (number >= kLevelSlots) return R::Fail(LevelText(number) + ": a map set holds levels 0 to 99");
        if (2 + 4 * size_t{number} + 4 > set.Maphead.size())
            return R::Fail(LevelText(number) + ": the map header has no room for its offset");
        auto p = Prepare(level, number, tag, set.Encoding);
        if (!p) return R::Fail(p.error());
        rewrite[number] = std::move(*p);
    }
    std::array<Original, kLevelSlots> original = Survey(set, offsets);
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

    // In place where possible, else after the end.
    std::vector<uint8_t> image(set.Gamemaps.begin(), set.Gamemaps.end());
    std::vector<uint8_t> order;
    for (size_t l = 0; l < kLevelSlots; ++l)
        if (rewrite[l]) order.push_back(static_cast<uint8_t>(l));
    auto placeKey = [&](uint8_t l) { return original[l].present ? original[l].begin : SIZE_MAX; };
    std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return placeKey(a) < placeKey(b); });
    bool uncoded = false;
    std::vector<uint8_t> pending;
    std::optional<uint8_t> growsAtEnd;
    for (uint8_t l : order) {
        const Original& o = original[l];
        if (o.present && o.exclusive) {
            const THuffEncoder* c = coder ? &*coder : nullptr;
            auto placed = Place(*rewrite[l], o.begin, set.Encoding, c, headerSizeTable, &uncoded,
                                static_cast<size_t>(offsets[l]));
            if (placed && placed->bytes.size() > o.end - o.begin)  // the planes grew: the header moves
                placed = Place(*rewrite[l], o.begin, set.Encoding, c, headerSizeTable, &uncoded);
            if (!placed && !uncoded) return R::Fail(placed.error());
            if (uncoded) break;
            if (placed->bytes.size() <= o.end - o.begin) {
                std::copy(placed->bytes.begin(), placed->bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(o.begin));
                std::fill(image.begin() + static_cast<std::ptrdiff_t>(o.begin + placed->bytes.size()),
                          image.begin() + static_cast<std::ptrdiff_t>(o.end), uint8_t{0});
                record(l, *placed);
                continue;
            }
            if (o.end == set.Gamemaps.size()) {
                growsAtEnd = l;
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
        if (growsAtEnd) {
            image.resize(original[*growsAtEnd].begin);
            pending.insert(pending.begin(), *growsAtEnd);
        }
        for (uint8_t l : pending) {
            auto placed = Place(*rewrite[l], image.size(), set.Encoding, coder ? &*coder : nullptr, headerSizeTable, &uncoded);
            if (!placed && !uncoded) return R::Fail(placed.error());
            if (uncoded) break;
            image.insert(image.end(), placed->bytes.begin(), placed->bytes.end());
            record(l, *placed);
            if (!growsAtEnd || l != *growsAtEnd) update.Moved.push_back(l);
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
            auto p = Recode(set, original[l], static_cast<uint8_t>(l));
            if (!p) return R::Fail(p.error());
            rewrite[l] = std::move(*p);
        }
        if (!rewrite[l]) continue;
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
        auto placed = Place(*rewrite[l], image.size(), set.Encoding, &*coder, headerSizeTable, nullptr);
        if (!placed) return R::Fail(placed.error());
        image.insert(image.end(), placed->bytes.begin(), placed->bytes.end());
        record(l, *placed);
    }
    update.Files.Gamemaps = std::move(image);
    update.Files.Mapdict = HuffTreeBytes(tree);
    return update;
}
