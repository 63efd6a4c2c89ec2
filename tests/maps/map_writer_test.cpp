#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "config/log.h"
#include "maps/huffman_encoder.h"
#include "maps/level.h"
#include "maps/level_header.h"
#include "maps/map_reader.h"
#include "maps/map_writer.h"
#include "reference_decoders.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

constexpr uint16_t kTag = 0xABCD;

std::shared_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes) {
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer = bytes;
    s->FSize = static_cast<int32_t>(bytes.size());
    return s;
}

// One game's map set as the tests read it.
struct GameSet {
    const char* name;
    std::string gamemaps, maphead, mapdict;  // mapdict empty unless Huffman
    MapEncoding encoding;
};

std::vector<GameSet> RealSets() {
    return {{"Keen 4", DataPath("keen4-files/GAMEMAPS.CK4"), DataPath("keen4-files/MAPHEAD.CK4"), "",
             MapEncoding::Carmack},
            {"Wolfenstein 3-D", DataPath("wolf3d/GAMEMAPS.WL1"), DataPath("wolf3d/MAPHEAD.WL1"), "",
             MapEncoding::Carmack},
            {"Keen Dreams", DataPath("kdreams/KDREAMS.MAP"), DataPath("kdreams/MAPHEAD.KDR"),
             DataPath("kdreams/MAPDICT.KDR"), MapEncoding::Huffman}};
}

// Every level of a set, read back by the map reader (null where absent),
// with its warnings counted and the log captured.
struct Decoded {
    std::array<TLevelPtr, 100> levels;
    int warnings = 0;
};

Decoded DecodeAll(const MapSetFiles& files, MapEncoding enc) {
    LogCapture log;
    Decoded d;
    std::optional<THuffTree> dict;
    if (enc == MapEncoding::Huffman) dict = ParseHuffTree(files.Mapdict).value();
    const TMapSetRead read = ReadMapSet({files.Gamemaps, files.Maphead, enc, dict ? &*dict : nullptr}).value();
    for (size_t l = 0; l < read.Levels.size(); ++l)
        if (read.Levels[l]) d.levels[l] = std::make_shared<TLevel>(*read.Levels[l]);
    d.warnings = static_cast<int>(read.Warnings.size());
    return d;
}

TLevel ToLevel(const TLevel& m) { return TLevel{m.Width, m.Height, m.Name, m.Planes}; }

struct Loaded {
    std::vector<uint8_t> gamemaps, maphead, mapdict;
    THuffTree tree;
    TMapSetBytes original() const {
        TMapSetBytes o;
        o.Gamemaps = gamemaps;
        o.Maphead = maphead;
        return o;
    }
};

Loaded Load(const GameSet& g) {
    Loaded l;
    l.gamemaps = ReadFileBytes(g.gamemaps);
    l.maphead = ReadFileBytes(g.maphead);
    if (!g.mapdict.empty()) {
        l.mapdict = ReadFileBytes(g.mapdict);
        l.tree = *LoadHuffTree(Source(*StreamOf(l.mapdict))).value();
    }
    return l;
}

int32_t OffsetOf(const std::vector<uint8_t>& maphead, size_t level) {
    int32_t v;
    std::memcpy(&v, maphead.data() + 2 + 4 * level, 4);
    return v;
}

TLevelHeader HeaderOf(const std::vector<uint8_t>& file, const std::vector<uint8_t>& maphead, size_t level,
                      MapEncoding enc, const THuffTree* tree) {
    size_t at = static_cast<size_t>(OffsetOf(maphead, level));
    std::array<uint8_t, 38> header{};
    if (enc == MapEncoding::Huffman) {
        HuffExpand(std::span(file).subspan(at), header, *tree);
    } else {
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), 38, header.begin());
    }
    TLevelHeader h;
    EXPECT_TRUE(ParseLevelHeader(header, h));
    return h;
}

// The stored bytes of a level: its header (plain sets: the 38 bytes; Huffman
// sets: the map header's size byte says how many) and its planes, as they
// stand in the file.
std::vector<uint8_t> StoredBytes(const std::vector<uint8_t>& file, const std::vector<uint8_t>& maphead, size_t level,
                                 MapEncoding enc, const THuffTree* tree) {
    size_t at = static_cast<size_t>(OffsetOf(maphead, level));
    TLevelHeader h = HeaderOf(file, maphead, level, enc, tree);
    size_t headerSize = enc == MapEncoding::Huffman ? maphead[402 + level] : 38;
    std::vector<uint8_t> out(file.begin() + static_cast<std::ptrdiff_t>(at),
                             file.begin() + static_cast<std::ptrdiff_t>(at + headerSize));
    for (size_t p = 0; p < 3; ++p) {
        auto b = file.begin() + h.PlaneOffsets[p];
        out.insert(out.end(), b, b + h.PlaneSizes[p]);
    }
    return out;
}

}  // namespace

TEST(CheckStorable, RefusesWhatTheFormatCannotHold) {
    struct Case {
        TLevel level;
        std::string problem;
    };
    const Case cases[] = {
        {{4, 4, "ok", {std::vector<uint16_t>(16), {}, std::vector<uint16_t>(16)}}, ""},
        {{0, 5, "", {}}, "a level of 0 x 5 tiles holds nothing; a level is at least 1 x 1"},
        {{200, 200, "", {}},
         "200 x 200 is 40000 tiles, more than the 32767 a level can hold (a plane's length in bytes is stored in 16 "
         "bits)"},
        {{4, 4, "", {std::vector<uint16_t>(15), {}, {}}}, "plane 0 holds 15 values for 4 x 4 tiles"},
        {{1, 1, "seventeen bytes!!", {}}, "the name \"seventeen bytes!!\" is longer than the 16 bytes a level header holds"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckStorable(c.level).error(), c.problem);

    std::vector<std::optional<TLevel>> levels = {cases[2].level};
    auto refused = BuildMapSet(levels, kTag, MapEncoding::Carmack);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "level 0: " + cases[2].problem);
}

TEST(MapWriter, RefusesPlanesWhoseStoredFormOutgrowsSixteenBits) {
    // 32767 tiles fit the expanded length, but stored forms can be longer:
    // every word equal to the tag costs 3 RLEW words, and words that look
    // like Carmack copies cost 3 bytes each.
    const uint16_t w = 181, h = 181;
    TLevel tags{w, h, "", {std::vector<uint16_t>(size_t{w} * h), {}, {}}};
    for (size_t i = 0; i < tags.Planes[0].size(); ++i) tags.Planes[0][i] = i % 2 ? kTag : 1;
    auto rlew = BuildMapSet({tags}, kTag, MapEncoding::RlewOnly);
    ASSERT_FALSE(rlew);
    EXPECT_EQ(rlew.error(), "level 0, plane 0: its RLEW data takes 131044 bytes, more than the 65535 the format can give");
    auto huff = BuildMapSet({tags}, kTag, MapEncoding::Huffman);
    ASSERT_FALSE(huff);
    EXPECT_EQ(huff.error(), rlew.error());

    TLevel escapes = tags;
    std::mt19937 rng(3);
    for (auto& v : escapes.Planes[0]) v = static_cast<uint16_t>(0xA700 + (rng() % 2) * 0x100 + rng() % 256);
    auto carmack = BuildMapSet({escapes}, kTag, MapEncoding::Carmack);
    ASSERT_FALSE(carmack);
    EXPECT_EQ(carmack.error().rfind("level 0, plane 0: it takes ", 0), 0u) << carmack.error();
}

// Every level re-encoded from its own planes decodes as before; the map
// header keeps its size, tag and tail.
TEST(UpdateMapSet, EveryLevelOfTheGamesReencodedDecodesTheSame) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    for (const GameSet& g : RealSets()) {
        Loaded l = Load(g);
        MapSetFiles before{l.maphead, l.gamemaps, l.mapdict};
        Decoded old = DecodeAll(before, g.encoding);
        std::map<uint8_t, TLevel> all;
        for (uint8_t n = 0; n < 100; ++n)
            if (old.levels[n]) all[n] = ToLevel(*old.levels[n]);
        ASSERT_GT(all.size(), 9u) << g.name;
        TMapSetBytes o = l.original();
        o.Encoding = g.encoding;
        o.Dictionary = g.encoding == MapEncoding::Huffman ? &l.tree : nullptr;
        auto update = UpdateMapSet(o, all);
        ASSERT_TRUE(update) << g.name << ": " << update.error();
        EXPECT_FALSE(update->NewDictionary) << g.name;
        const MapSetFiles& files = update->Files;
        ASSERT_EQ(files.Maphead.size(), l.maphead.size()) << g.name;
        EXPECT_EQ(files.Maphead[0], l.maphead[0]);
        EXPECT_EQ(files.Maphead[1], l.maphead[1]);
        size_t tailFrom = g.encoding == MapEncoding::Huffman ? 502 : 402;
        EXPECT_TRUE(std::equal(files.Maphead.begin() + static_cast<std::ptrdiff_t>(tailFrom), files.Maphead.end(),
                               l.maphead.begin() + static_cast<std::ptrdiff_t>(tailFrom)))
            << g.name;
        if (g.encoding == MapEncoding::Huffman) {
            EXPECT_EQ(files.Mapdict, l.mapdict);
        }
        Decoded now = DecodeAll(files, g.encoding);
        EXPECT_EQ(now.warnings, 0) << g.name;
        for (const auto& [n, level] : all) {
            ASSERT_TRUE(now.levels[n]) << g.name << " level " << int{n};
            EXPECT_EQ(now.levels[n]->Planes, level.Planes) << g.name << " level " << int{n};
            EXPECT_EQ(now.levels[n]->Name, level.Name);
            EXPECT_EQ(now.levels[n]->Width, level.Width);
            // The stored name bytes, what follows the zero included, stay.
            EXPECT_EQ(HeaderOf(files.Gamemaps, files.Maphead, n, g.encoding, &l.tree).NameBytes,
                      HeaderOf(l.gamemaps, l.maphead, n, g.encoding, &l.tree).NameBytes);
        }
    }
}

// One level changed: it decodes to its new planes, every other level keeps
// its bytes at its offset, whether the change shrinks, grows or ends the file.
TEST(UpdateMapSet, ChangedLevelsAndUntouchedBytes) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    for (const GameSet& g : RealSets()) {
        Loaded l = Load(g);
        MapSetFiles before{l.maphead, l.gamemaps, l.mapdict};
        Decoded old = DecodeAll(before, g.encoding);
        std::vector<uint8_t> present;
        for (uint8_t n = 0; n < 100; ++n)
            if (old.levels[n]) present.push_back(n);
        TMapSetBytes o = l.original();
        o.Encoding = g.encoding;
        o.Dictionary = g.encoding == MapEncoding::Huffman ? &l.tree : nullptr;
        const THuffTree* tree = o.Dictionary;

        struct Edit {
            const char* what;
            uint8_t level;
            bool noise;  // random values over a whole plane: the level grows
            std::optional<bool> moves;  // unset: it may fit or not
            std::optional<bool> planesMove;  // header kept, planes after the end; unset: either
        };
        // Of the real files' levels, the last in the file is the highest
        // number. A level that grows keeps its header where it was; the
        // planes that no longer fit go after the end of the file. (A
        // Huffman-coded header naming offsets that far may code longer than
        // its old space: then the level moves.)
        const bool huffman = g.encoding == MapEncoding::Huffman;
        const Edit edits[] = {
            {"one tile", present[1], false, false, false},
            {"grows", present[1], true, huffman ? std::nullopt : std::optional<bool>(false),
             huffman ? std::nullopt : std::optional<bool>(true)},
            {"last level grows", present.back(), true, false, false}};
        for (const Edit& e : edits) {
            TLevel changed = ToLevel(*old.levels[e.level]);
            changed.Planes[1][5] = static_cast<uint16_t>(changed.Planes[1][5] + 1);
            if (e.noise) {
                std::mt19937 rng(e.level);
                for (auto& v : changed.Planes[0]) v = static_cast<uint16_t>(rng() % 500);
            }
            auto update = UpdateMapSet(o, {{e.level, changed}});
            ASSERT_TRUE(update) << g.name << " " << e.what << ": " << update.error();
            const MapSetFiles& files = update->Files;
            if (e.moves) {
                EXPECT_EQ(update->Moved, *e.moves ? std::vector<uint8_t>{e.level} : std::vector<uint8_t>{})
                    << g.name << " " << e.what;
            }
            if (e.planesMove) {
                EXPECT_EQ(update->PlanesMoved, *e.planesMove ? std::vector<uint8_t>{e.level} : std::vector<uint8_t>{})
                    << g.name << " " << e.what;
            }
            Decoded now = DecodeAll(files, g.encoding);
            EXPECT_EQ(now.warnings, 0) << g.name << " " << e.what;
            for (uint8_t n : present) {
                ASSERT_TRUE(now.levels[n]) << g.name << " " << e.what << " level " << int{n};
                if (update->Moved.empty() || n != e.level) {
                    EXPECT_EQ(OffsetOf(files.Maphead, n), OffsetOf(l.maphead, n)) << g.name << " " << e.what;
                }
                if (n == e.level) {
                    EXPECT_EQ(now.levels[n]->Planes, changed.Planes) << g.name << " " << e.what;
                    EXPECT_EQ(now.levels[n]->Name, changed.Name);
                    continue;
                }
                EXPECT_EQ(StoredBytes(files.Gamemaps, files.Maphead, n, g.encoding, tree),
                          StoredBytes(l.gamemaps, l.maphead, n, g.encoding, tree))
                    << g.name << " " << e.what << " level " << int{n};
                EXPECT_EQ(now.levels[n]->Planes, old.levels[n]->Planes);
            }
            if (g.encoding == MapEncoding::Huffman) {
                // The game reads as many header bytes as the map header's size byte says.
                size_t at = static_cast<size_t>(OffsetOf(files.Maphead, e.level));
                std::vector<uint8_t> coded(files.Gamemaps.begin() + static_cast<std::ptrdiff_t>(at),
                                           files.Gamemaps.begin() +
                                               static_cast<std::ptrdiff_t>(at + files.Maphead[402 + e.level]));
                std::vector<uint8_t> header(38);
                EXPECT_EQ(HuffExpand(coded, header, *tree), 38u) << e.what;
            }
        }
    }
}

// A Keen Dreams level placed after the end (a new one in a free slot, a
// grown one that no longer fits): the map header's size byte is the length
// of its coded header, which the game reads whole, not of all it placed.
TEST(UpdateMapSet, MovedHuffmanLevelsGiveTheirCodedHeaderSize) {
    const GameSet g = RealSets()[2];
    Loaded l = Load(g);
    TMapSetBytes o = l.original();
    o.Encoding = g.encoding;
    o.Dictionary = &l.tree;
    Decoded old = DecodeAll({l.maphead, l.gamemaps, l.mapdict}, g.encoding);
    uint8_t free = 99;
    while (free > 0 && OffsetOf(l.maphead, free) != 0) --free;
    ASSERT_GT(free, 0);
    TLevel added = ToLevel(*old.levels[0]);
    added.Name = "Added";
    std::mt19937 rng(7);
    for (auto& v : added.Planes[0]) v = static_cast<uint16_t>(rng() % 300);
    auto update = UpdateMapSet(o, {{free, added}});
    ASSERT_TRUE(update) << update.error();
    ASSERT_EQ(update->Moved, std::vector<uint8_t>{free});
    const MapSetFiles& files = update->Files;
    const size_t at = static_cast<size_t>(OffsetOf(files.Maphead, free));
    const size_t size = files.Maphead[402 + free];
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> header(38);
    EXPECT_EQ(HuffExpand(std::span(files.Gamemaps).subspan(at, size), header, l.tree), 38u);
    EXPECT_LT(HuffExpand(std::span(files.Gamemaps).subspan(at, size - 1), header, l.tree), 38u) << size;
    Decoded now = DecodeAll(files, g.encoding);
    ASSERT_TRUE(now.levels[free]);
    EXPECT_EQ(now.levels[free]->Planes, added.Planes);
}

// The level that ends the file and an earlier one both grow in one update:
// the last is placed first, while nothing follows it, and grows where it
// stands; the earlier one's planes go after it.
TEST(UpdateMapSet, TheLastLevelGrowsInPlaceBeforeTheOthersMove) {
    for (const GameSet& g : RealSets()) {
        SCOPED_TRACE(g.name);
        Loaded l = Load(g);
        TMapSetBytes o = l.original();
        o.Encoding = g.encoding;
        o.Dictionary = g.encoding == MapEncoding::Huffman ? &l.tree : nullptr;
        Decoded old = DecodeAll({l.maphead, l.gamemaps, l.mapdict}, g.encoding);
        std::vector<uint8_t> present;
        for (uint8_t n = 0; n < 100; ++n)
            if (old.levels[n]) present.push_back(n);
        std::map<uint8_t, TLevel> edits;
        for (uint8_t n : {present[1], present.back()}) {
            TLevel grown = ToLevel(*old.levels[n]);
            std::mt19937 rng(n);
            for (auto& v : grown.Planes[0]) v = static_cast<uint16_t>(rng() % 500);
            edits[n] = grown;
        }
        auto update = UpdateMapSet(o, edits);
        ASSERT_TRUE(update) << update.error();
        EXPECT_EQ(std::count(update->Moved.begin(), update->Moved.end(), present.back()), 0);
        EXPECT_EQ(OffsetOf(update->Files.Maphead, present.back()), OffsetOf(l.maphead, present.back()));
        Decoded now = DecodeAll(update->Files, g.encoding);
        for (const auto& [n, level] : edits) {
            ASSERT_TRUE(now.levels[n]);
            EXPECT_EQ(now.levels[n]->Planes, level.Planes);
        }
    }
}

TEST(UpdateMapSet, NamesKeepTheirStoredBytesUnlessChanged) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    Loaded l = Load(RealSets()[0]);
    TMapSetBytes o = l.original();
    Decoded old = DecodeAll({l.maphead, l.gamemaps, {}}, MapEncoding::Carmack);
    // Keen 4's level 2 is "Slug Village", stored with bytes after its zero.
    TLevel same = ToLevel(*old.levels[2]);
    ASSERT_EQ(same.Name, "Slug Village");
    TLevel renamed = same;
    renamed.Name = "Slugs";
    auto update = UpdateMapSet(o, {{2, same}});
    ASSERT_TRUE(update);
    auto nameAt = [](const MapSetFiles& f, size_t level) {
        size_t at = static_cast<size_t>(OffsetOf(f.Maphead, level)) + 22;
        return std::vector<uint8_t>(f.Gamemaps.begin() + static_cast<std::ptrdiff_t>(at),
                                    f.Gamemaps.begin() + static_cast<std::ptrdiff_t>(at + 16));
    };
    MapSetFiles original{l.maphead, l.gamemaps, {}};
    EXPECT_EQ(nameAt(update->Files, 2), nameAt(original, 2));
    auto renamedSet = UpdateMapSet(o, {{2, renamed}});
    ASSERT_TRUE(renamedSet);
    EXPECT_EQ(nameAt(renamedSet->Files, 2), (std::vector<uint8_t>{'S', 'l', 'u', 'g', 's', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DecodeAll(renamedSet->Files, MapEncoding::Carmack).levels[2]->Name, "Slugs");
}

// A dictionary that has no code for a byte the new level needs is replaced
// by one built from every level, and every level is coded with it.
TEST(UpdateMapSet, NewDictionaryWhenTheGamesCannotCodeTheNewLevel) {
    THuffTree partial = BuildHuffTree({});
    // Take the leaf 0xEE out: the link that held it now holds 0xEF again.
    for (auto& n : partial.Nodes) {
        if (n.Bit0 == 0xEE) n.Bit0 = 0xEF;
        if (n.Bit1 == 0xEE) n.Bit1 = 0xEF;
    }
    ASSERT_FALSE(THuffEncoder(partial).HasCode(0xEE));
    auto square = [](uint16_t v) {
        TLevel m{6, 5, "Sq", {}};
        for (auto& p : m.Planes) p.assign(30, v);
        m.Planes[1][7] = 3;
        return m;
    };
    auto built = BuildMapSet({square(1), square(2), std::nullopt, square(4)}, kTag, MapEncoding::Huffman, &partial);
    ASSERT_TRUE(built) << built.error();
    TMapSetBytes o;
    o.Gamemaps = built->Gamemaps;
    o.Maphead = built->Maphead;
    o.Encoding = MapEncoding::Huffman;
    o.Dictionary = &partial;
    TLevel needs = square(0x11EE);
    auto update = UpdateMapSet(o, {{1, needs}});
    ASSERT_TRUE(update) << update.error();
    EXPECT_TRUE(update->NewDictionary);
    EXPECT_NE(update->Files.Mapdict, built->Mapdict);
    Decoded now = DecodeAll(update->Files, MapEncoding::Huffman);
    EXPECT_EQ(now.warnings, 0);
    ASSERT_TRUE(now.levels[0] && now.levels[1] && now.levels[3]);
    EXPECT_FALSE(now.levels[2]);
    EXPECT_EQ(now.levels[0]->Planes, square(1).Planes);
    EXPECT_EQ(now.levels[1]->Planes, needs.Planes);
    EXPECT_EQ(now.levels[3]->Planes, square(4).Planes);
    // A byte that the dictionary does codes keeps it.
    auto kept = UpdateMapSet(o, {{1, square(0x1111)}});
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->NewDictionary);
    EXPECT_EQ(kept->Files.Mapdict, built->Mapdict);
}

TEST(UpdateMapSet, Refusals) {
    TLevel small{2, 2, "", {std::vector<uint16_t>(4, 1), std::vector<uint16_t>(4, 0), std::vector<uint16_t>(4, 9)}};
    auto built = BuildMapSet({small}, kTag, MapEncoding::Carmack).value();
    TMapSetBytes o;
    o.Gamemaps = built.Gamemaps;
    o.Maphead = built.Maphead;
    struct Case {
        const char* what;
        std::vector<uint8_t> maphead;
        std::map<uint8_t, TLevel> levels;
        MapEncoding enc;
        std::string error;
    };
    std::vector<uint8_t> shortHead(built.Maphead.begin(), built.Maphead.begin() + 10);
    const Case cases[] = {
        {"level 100", built.Maphead, {{100, small}}, MapEncoding::Carmack, "level 100: a map set holds levels 0 to 99"},
        {"no room", shortHead, {{5, small}}, MapEncoding::Carmack, "level 5: the map header has no room for its offset"},
        {"one byte", {0xCD}, {{0, small}}, MapEncoding::Carmack, "the map header is too short to hold the RLEW tag"},
        {"no dictionary", built.Maphead, {{0, small}}, MapEncoding::Huffman, "a Huffman-coded map file needs its dictionary"},
        {"too large", built.Maphead, {{0, TLevel{300, 300, "", {}}}}, MapEncoding::Carmack,
         "level 0: 300 x 300 is 90000 tiles, more than the 32767 a level can hold (a plane's length in bytes is "
         "stored in 16 bits)"},
    };
    for (const Case& c : cases) {
        TMapSetBytes oc = o;
        oc.Maphead = c.maphead;
        oc.Encoding = c.enc;
        auto r = UpdateMapSet(oc, c.levels);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error(), c.error) << c.what;
    }
    // A new level (no offset before) goes after the end of the file.
    auto added = UpdateMapSet(o, {{7, small}});
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(OffsetOf(added->Files.Maphead, 7), static_cast<int32_t>(added->Files.Gamemaps.size() - 38));
    EXPECT_EQ(DecodeAll(added->Files, MapEncoding::Carmack).levels[7]->Planes, small.Planes);
}

// A one-cell edit, on every plane of every level of the games, moves no
// level: every level header stays at its offset (the executables of the
// shipped games hold these offsets), the edited level decodes to its new
// planes, its other planes and every other level keep their stored bytes.
TEST(UpdateMapSet, OneCellEditsMoveNoLevel) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    for (const GameSet& g : RealSets()) {
        Loaded l = Load(g);
        Decoded old = DecodeAll({l.maphead, l.gamemaps, l.mapdict}, g.encoding);
        TMapSetBytes o = l.original();
        o.Encoding = g.encoding;
        o.Dictionary = g.encoding == MapEncoding::Huffman ? &l.tree : nullptr;
        int edits = 0;
        for (uint8_t level = 0; level < 100; ++level) {
            if (!old.levels[level]) continue;
            const TLevel& before = *old.levels[level];
            const TLevelHeader storedHeader = HeaderOf(l.gamemaps, l.maphead, level, g.encoding, o.Dictionary);
            for (size_t p = 0; p < 3; ++p) {
                if (storedHeader.PlaneOffsets[p] <= 0) continue;
                const std::string what = std::string(g.name) + " level " + std::to_string(level) + " plane " +
                                         std::to_string(p);
                // Cell (3, 3), given another value the plane holds (or the
                // value next to it when the plane holds one value only).
                TLevel changed = ToLevel(before);
                auto& plane = changed.Planes[p];
                const size_t cell = std::min<size_t>(plane.size() - 1, 3 + 3 * size_t{changed.Width});
                auto other = std::find_if(plane.begin(), plane.end(), [&](uint16_t v) { return v != plane[cell]; });
                plane[cell] = other != plane.end() ? *other : static_cast<uint16_t>(plane[cell] ^ 1);
                auto update = UpdateMapSet(o, {{level, changed}});
                ASSERT_TRUE(update) << what << ": " << update.error();
                ++edits;
                const MapSetFiles& files = update->Files;
                EXPECT_FALSE(update->NewDictionary) << what;
                EXPECT_TRUE(update->Moved.empty()) << what;
                for (size_t n = 0; n < 100; ++n)
                    EXPECT_EQ(OffsetOf(files.Maphead, n), OffsetOf(l.maphead, n)) << what;
                Decoded now = DecodeAll(files, g.encoding);
                EXPECT_EQ(now.warnings, 0) << what;
                ASSERT_TRUE(now.levels[level]) << what;
                EXPECT_EQ(now.levels[level]->Planes, changed.Planes) << what;
                const TLevelHeader h = HeaderOf(files.Gamemaps, files.Maphead, level, g.encoding, o.Dictionary);
                for (size_t q = 0; q < 3; ++q) {
                    if (q == p) continue;
                    auto stored = [](const std::vector<uint8_t>& file, const TLevelHeader& hh, size_t k) {
                        auto b = file.begin() + hh.PlaneOffsets[k];
                        return std::vector<uint8_t>(b, b + hh.PlaneSizes[k]);
                    };
                    EXPECT_EQ(stored(files.Gamemaps, h, q), stored(l.gamemaps, storedHeader, q)) << what << " plane " << q;
                }
                for (uint8_t n = 0; n < 100; ++n) {
                    if (n == level || !old.levels[n]) continue;
                    EXPECT_EQ(StoredBytes(files.Gamemaps, files.Maphead, n, g.encoding, o.Dictionary),
                              StoredBytes(l.gamemaps, l.maphead, n, g.encoding, o.Dictionary))
                        << what << ": level " << int{n};
                }
            }
        }
        EXPECT_GT(edits, 25) << g.name;
    }
}

// Keen Dreams: an edited plane whose code still fits its old place is stored
// there with its old size, so the Huffman-coded level header names what it
// named before and codes as before (level 2's header fills its space to the
// byte, and the next level follows it).
TEST(UpdateMapSet, HuffmanPlanesThatFitKeepTheirPlaces) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    const GameSet g = RealSets()[2];
    Loaded l = Load(g);
    TMapSetBytes o = l.original();
    o.Encoding = g.encoding;
    o.Dictionary = &l.tree;
    Decoded old = DecodeAll({l.maphead, l.gamemaps, l.mapdict}, g.encoding);
    const TLevelHeader stored = HeaderOf(l.gamemaps, l.maphead, 2, g.encoding, &l.tree);
    TLevel oneCell = ToLevel(*old.levels[2]);
    oneCell.Planes[1][3 + 3 * size_t{oneCell.Width}] ^= 1;
    TLevel cleared = ToLevel(*old.levels[2]);
    std::fill(cleared.Planes[1].begin(), cleared.Planes[1].end(), cleared.Planes[1][0]);
    for (const TLevel* changed : {&oneCell, &cleared}) {
        auto update = UpdateMapSet(o, {{2, *changed}});
        ASSERT_TRUE(update) << update.error();
        const MapSetFiles& files = update->Files;
        EXPECT_TRUE(update->Moved.empty());
        EXPECT_EQ(files.Gamemaps.size(), l.gamemaps.size());
        EXPECT_EQ(files.Maphead, l.maphead);
        const TLevelHeader h = HeaderOf(files.Gamemaps, files.Maphead, 2, g.encoding, &l.tree);
        EXPECT_EQ(h.PlaneOffsets, stored.PlaneOffsets);
        EXPECT_EQ(h.PlaneSizes, stored.PlaneSizes);
        Decoded now = DecodeAll(files, g.encoding);
        EXPECT_EQ(now.warnings, 0);
        EXPECT_EQ(now.levels[2]->Planes, changed->Planes);
        // The cleared plane codes in a few bytes; the rest of its place is zero.
        if (changed == &cleared) {
            auto place = std::span(files.Gamemaps).subspan(stored.PlaneOffsets[1], stored.PlaneSizes[1]);
            EXPECT_TRUE(std::all_of(place.begin() + 100, place.end(), [](uint8_t b) { return b == 0; }));
        }
    }
}
