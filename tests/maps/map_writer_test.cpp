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
struct TGameSet {
    const char* name;
    std::string Gamemaps, Maphead, Mapdict;  // mapdict empty unless Huffman
    TMapEncoding Encoding;
};

std::vector<TGameSet> RealSets() {
    return {
        {"Keen 4", DataPath("keen4-files/GAMEMAPS.CK4"), DataPath("keen4-files/MAPHEAD.CK4"), "",
         TMapEncoding::Carmack},
        {"Wolfenstein 3-D", DataPath("wolf3d/GAMEMAPS.WL1"), DataPath("wolf3d/MAPHEAD.WL1"), "", TMapEncoding::Carmack},
        {"Keen Dreams", DataPath("kdreams/KDREAMS.MAP"), DataPath("kdreams/MAPHEAD.KDR"),
         DataPath("kdreams/MAPDICT.KDR"), TMapEncoding::Huffman}};
}

// Every level of a set, read back by the map reader (null where absent),
// with its warnings counted and the log captured.
struct TDecoded {
    std::array<TLevelPtr, 100> Levels;
    int Warnings = 0;
};

TDecoded DecodeAll(const TMapSetFiles& files, TMapEncoding enc) {
    TLogCapture log;
    TDecoded d;
    std::optional<THuffTree> dict;
    if (enc == TMapEncoding::Huffman) dict = ParseHuffTree(files.Mapdict).value();
    const TMapSetRead read = ReadMapSet({files.Gamemaps, files.Maphead, enc, dict ? &*dict : nullptr}).value();
    for (size_t l = 0; l < read.Levels.size(); ++l)
        if (read.Levels[l]) d.Levels[l] = std::make_shared<TLevel>(*read.Levels[l]);
    d.Warnings = static_cast<int>(read.Warnings.size());
    return d;
}

TLevel ToLevel(const TLevel& m) { return TLevel{m.Width, m.Height, m.Name, m.Planes}; }

struct TLoaded {
    std::vector<uint8_t> Gamemaps, Maphead, Mapdict;
    THuffTree Tree;
    TMapSetBytes original() const {
        TMapSetBytes o;
        o.Gamemaps = Gamemaps;
        o.Maphead = Maphead;
        return o;
    }
};

TLoaded Load(const TGameSet& g) {
    TLoaded l;
    l.Gamemaps = ReadFileBytes(g.Gamemaps);
    l.Maphead = ReadFileBytes(g.Maphead);
    if (!g.Mapdict.empty()) {
        l.Mapdict = ReadFileBytes(g.Mapdict);
        l.Tree = *LoadHuffTree(TSource(*StreamOf(l.Mapdict))).value();
    }
    return l;
}

int32_t OffsetOf(const std::vector<uint8_t>& maphead, size_t level) {
    int32_t v;
    std::memcpy(&v, maphead.data() + 2 + 4 * level, 4);
    return v;
}

TLevelHeader HeaderOf(const std::vector<uint8_t>& file, const std::vector<uint8_t>& maphead, size_t level,
                      TMapEncoding enc, const THuffTree* tree) {
    size_t at = static_cast<size_t>(OffsetOf(maphead, level));
    std::array<uint8_t, 38> header{};
    if (enc == TMapEncoding::Huffman) {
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
                                 TMapEncoding enc, const THuffTree* tree) {
    size_t at = static_cast<size_t>(OffsetOf(maphead, level));
    TLevelHeader h = HeaderOf(file, maphead, level, enc, tree);
    size_t headerSize = enc == TMapEncoding::Huffman ? maphead[402 + level] : 38;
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
    struct TCase {
        TLevel Level;
        std::string Problem;
    };
    const TCase cases[] = {
        {{4, 4, "ok", {std::vector<uint16_t>(16), {}, std::vector<uint16_t>(16)}}, ""},
        {{0, 5, "", {}}, "a level of 0 x 5 tiles holds nothing; a level is at least 1 x 1"},
        {{200, 200, "", {}},
         "200 x 200 is 40000 tiles, more than the 32767 a level can hold (a plane's length in bytes is stored in 16 "
         "bits)"},
        {{4, 4, "", {std::vector<uint16_t>(15), {}, {}}}, "plane 0 holds 15 values for 4 x 4 tiles"},
        {{1, 1, "seventeen bytes!!", {}},
         "the name \"seventeen bytes!!\" is longer than the 16 bytes a level header holds"},
    };
    for (const TCase& c : cases) EXPECT_EQ(CheckStorable(c.Level).error(), c.Problem);

    std::vector<std::optional<TLevel>> levels = {cases[2].Level};
    auto refused = BuildMapSet(levels, kTag, TMapEncoding::Carmack);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "level 0: " + cases[2].Problem);
}

TEST(MapWriter, RefusesPlanesWhoseStoredFormOutgrowsSixteenBits) {
    // 32767 tiles fit the expanded length, but stored forms can be longer:
    // every word equal to the tag costs 3 RLEW words, and words that look
    // like Carmack copies cost 3 bytes each.
    const uint16_t w = 181, h = 181;
    TLevel tags{w, h, "", {std::vector<uint16_t>(size_t{w} * h), {}, {}}};
    for (size_t i = 0; i < tags.Planes[0].size(); ++i) tags.Planes[0][i] = i % 2 ? kTag : 1;
    auto rlew = BuildMapSet({tags}, kTag, TMapEncoding::RlewOnly);
    ASSERT_FALSE(rlew);
    EXPECT_EQ(rlew.error(),
              "level 0, plane 0: its RLEW data takes 131044 bytes, more than the 65535 the format can give");
    auto huff = BuildMapSet({tags}, kTag, TMapEncoding::Huffman);
    ASSERT_FALSE(huff);
    EXPECT_EQ(huff.error(), rlew.error());

    TLevel escapes = tags;
    std::mt19937 rng(3);
    for (auto& v : escapes.Planes[0]) v = static_cast<uint16_t>(0xA700 + (rng() % 2) * 0x100 + rng() % 256);
    auto carmack = BuildMapSet({escapes}, kTag, TMapEncoding::Carmack);
    ASSERT_FALSE(carmack);
    EXPECT_EQ(carmack.error().rfind("level 0, plane 0: it takes ", 0), 0u) << carmack.error();
}

// Every level re-encoded from its own planes decodes as before; the map
// header keeps its size, tag and tail.
TEST(UpdateMapSet, EveryLevelOfTheGamesReencodedDecodesTheSame) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    for (const TGameSet& g : RealSets()) {
        TLoaded l = Load(g);
        TMapSetFiles before{l.Maphead, l.Gamemaps, l.Mapdict};
        TDecoded old = DecodeAll(before, g.Encoding);
        std::map<uint8_t, TLevel> all;
        for (uint8_t n = 0; n < 100; ++n)
            if (old.Levels[n]) all[n] = ToLevel(*old.Levels[n]);
        ASSERT_GT(all.size(), 9u) << g.name;
        TMapSetBytes o = l.original();
        o.Encoding = g.Encoding;
        o.Dictionary = g.Encoding == TMapEncoding::Huffman ? &l.Tree : nullptr;
        auto update = UpdateMapSet(o, all);
        ASSERT_TRUE(update) << g.name << ": " << update.error();
        EXPECT_FALSE(update->NewDictionary) << g.name;
        const TMapSetFiles& files = update->Files;
        ASSERT_EQ(files.Maphead.size(), l.Maphead.size()) << g.name;
        EXPECT_EQ(files.Maphead[0], l.Maphead[0]);
        EXPECT_EQ(files.Maphead[1], l.Maphead[1]);
        size_t tailFrom = g.Encoding == TMapEncoding::Huffman ? 502 : 402;
        EXPECT_TRUE(std::equal(files.Maphead.begin() + static_cast<std::ptrdiff_t>(tailFrom), files.Maphead.end(),
                               l.Maphead.begin() + static_cast<std::ptrdiff_t>(tailFrom)))
            << g.name;
        if (g.Encoding == TMapEncoding::Huffman) {
            EXPECT_EQ(files.Mapdict, l.Mapdict);
        }
        TDecoded now = DecodeAll(files, g.Encoding);
        EXPECT_EQ(now.Warnings, 0) << g.name;
        for (const auto& [n, level] : all) {
            ASSERT_TRUE(now.Levels[n]) << g.name << " level " << int{n};
            EXPECT_EQ(now.Levels[n]->Planes, level.Planes) << g.name << " level " << int{n};
            EXPECT_EQ(now.Levels[n]->Name, level.Name);
            EXPECT_EQ(now.Levels[n]->Width, level.Width);
            // The stored name bytes, what follows the zero included, stay.
            EXPECT_EQ(HeaderOf(files.Gamemaps, files.Maphead, n, g.Encoding, &l.Tree).NameBytes,
                      HeaderOf(l.Gamemaps, l.Maphead, n, g.Encoding, &l.Tree).NameBytes);
        }
    }
}

// One level changed: it decodes to its new planes, every other level keeps
// its bytes at its offset, whether the change shrinks, grows or ends the file.
TEST(UpdateMapSet, ChangedLevelsAndUntouchedBytes) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    for (const TGameSet& g : RealSets()) {
        TLoaded l = Load(g);
        TMapSetFiles before{l.Maphead, l.Gamemaps, l.Mapdict};
        TDecoded old = DecodeAll(before, g.Encoding);
        std::vector<uint8_t> present;
        for (uint8_t n = 0; n < 100; ++n)
            if (old.Levels[n]) present.push_back(n);
        TMapSetBytes o = l.original();
        o.Encoding = g.Encoding;
        o.Dictionary = g.Encoding == TMapEncoding::Huffman ? &l.Tree : nullptr;
        const THuffTree* tree = o.Dictionary;

        struct TEdit {
            const char* What;
            uint8_t Level;
            bool Noise;                      // random values over a whole plane: the level grows
            std::optional<bool> Moves;       // unset: it may fit or not
            std::optional<bool> PlanesMove;  // header kept, planes after the end; unset: either
        };
        // Of the real files' levels, the last in the file is the highest
        // number. A level that grows keeps its header where it was; the
        // planes that no longer fit go after the end of the file. (A
        // Huffman-coded header naming offsets that far may code longer than
        // its old space: then the level moves.)
        const bool huffman = g.Encoding == TMapEncoding::Huffman;
        const TEdit edits[] = {{"one tile", present[1], false, false, false},
                               {"grows", present[1], true, huffman ? std::nullopt : std::optional<bool>(false),
                                huffman ? std::nullopt : std::optional<bool>(true)},
                               {"last level grows", present.back(), true, false, false}};
        for (const TEdit& e : edits) {
            TLevel changed = ToLevel(*old.Levels[e.Level]);
            changed.Planes[1][5] = static_cast<uint16_t>(changed.Planes[1][5] + 1);
            if (e.Noise) {
                std::mt19937 rng(e.Level);
                for (auto& v : changed.Planes[0]) v = static_cast<uint16_t>(rng() % 500);
            }
            auto update = UpdateMapSet(o, {{e.Level, changed}});
            ASSERT_TRUE(update) << g.name << " " << e.What << ": " << update.error();
            const TMapSetFiles& files = update->Files;
            if (e.Moves) {
                EXPECT_EQ(update->Moved, *e.Moves ? std::vector<uint8_t>{e.Level} : std::vector<uint8_t>{})
                    << g.name << " " << e.What;
            }
            if (e.PlanesMove) {
                EXPECT_EQ(update->PlanesMoved, *e.PlanesMove ? std::vector<uint8_t>{e.Level} : std::vector<uint8_t>{})
                    << g.name << " " << e.What;
            }
            TDecoded now = DecodeAll(files, g.Encoding);
            EXPECT_EQ(now.Warnings, 0) << g.name << " " << e.What;
            for (uint8_t n : present) {
                ASSERT_TRUE(now.Levels[n]) << g.name << " " << e.What << " level " << int{n};
                if (update->Moved.empty() || n != e.Level) {
                    EXPECT_EQ(OffsetOf(files.Maphead, n), OffsetOf(l.Maphead, n)) << g.name << " " << e.What;
                }
                if (n == e.Level) {
                    EXPECT_EQ(now.Levels[n]->Planes, changed.Planes) << g.name << " " << e.What;
                    EXPECT_EQ(now.Levels[n]->Name, changed.Name);
                    continue;
                }
                EXPECT_EQ(StoredBytes(files.Gamemaps, files.Maphead, n, g.Encoding, tree),
                          StoredBytes(l.Gamemaps, l.Maphead, n, g.Encoding, tree))
                    << g.name << " " << e.What << " level " << int{n};
                EXPECT_EQ(now.Levels[n]->Planes, old.Levels[n]->Planes);
            }
            if (g.Encoding == TMapEncoding::Huffman) {
                // The game reads as many header bytes as the map header's size byte says.
                size_t at = static_cast<size_t>(OffsetOf(files.Maphead, e.Level));
                std::vector<uint8_t> coded(
                    files.Gamemaps.begin() + static_cast<std::ptrdiff_t>(at),
                    files.Gamemaps.begin() + static_cast<std::ptrdiff_t>(at + files.Maphead[402 + e.Level]));
                std::vector<uint8_t> header(38);
                EXPECT_EQ(HuffExpand(coded, header, *tree), 38u) << e.What;
            }
        }
    }
}

// A Keen Dreams level placed after the end (a new one in a free slot, a
// grown one that no longer fits): the map header's size byte is the length
// of its coded header, which the game reads whole, not of all it placed.
TEST(UpdateMapSet, MovedHuffmanLevelsGiveTheirCodedHeaderSize) {
    QUILL_NEEDS_DATA("kdreams", "keen4-files", "wolf3d");
    const TGameSet g = RealSets()[2];
    TLoaded l = Load(g);
    TMapSetBytes o = l.original();
    o.Encoding = g.Encoding;
    o.Dictionary = &l.Tree;
    TDecoded old = DecodeAll({l.Maphead, l.Gamemaps, l.Mapdict}, g.Encoding);
    uint8_t free = 99;
    while (free > 0 && OffsetOf(l.Maphead, free) != 0) --free;
    ASSERT_GT(free, 0);
    TLevel added = ToLevel(*old.Levels[0]);
    added.Name = "Added";
    std::mt19937 rng(7);
    for (auto& v : added.Planes[0]) v = static_cast<uint16_t>(rng() % 300);
    auto update = UpdateMapSet(o, {{free, added}});
    ASSERT_TRUE(update) << update.error();
    ASSERT_EQ(update->Moved, std::vector<uint8_t>{free});
    const TMapSetFiles& files = update->Files;
    const size_t at = static_cast<size_t>(OffsetOf(files.Maphead, free));
    const size_t size = files.Maphead[402 + free];
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> header(38);
    EXPECT_EQ(HuffExpand(std::span(files.Gamemaps).subspan(at, size), header, l.Tree), 38u);
    EXPECT_LT(HuffExpand(std::span(files.Gamemaps).subspan(at, size - 1), header, l.Tree), 38u) << size;
    TDecoded now = DecodeAll(files, g.Encoding);
    ASSERT_TRUE(now.Levels[free]);
    EXPECT_EQ(now.Levels[free]->Planes, added.Planes);
}

// The level that ends the file and an earlier one both grow in one update:
// the last is placed first, while nothing follows it, and grows where it
// stands; the earlier one's planes go after it.
TEST(UpdateMapSet, TheLastLevelGrowsInPlaceBeforeTheOthersMove) {
    QUILL_NEEDS_DATA("kdreams", "keen4-files", "wolf3d");
    for (const TGameSet& g : RealSets()) {
        SCOPED_TRACE(g.name);
        TLoaded l = Load(g);
        TMapSetBytes o = l.original();
        o.Encoding = g.Encoding;
        o.Dictionary = g.Encoding == TMapEncoding::Huffman ? &l.Tree : nullptr;
        TDecoded old = DecodeAll({l.Maphead, l.Gamemaps, l.Mapdict}, g.Encoding);
        std::vector<uint8_t> present;
        for (uint8_t n = 0; n < 100; ++n)
            if (old.Levels[n]) present.push_back(n);
        std::map<uint8_t, TLevel> edits;
        for (uint8_t n : {present[1], present.back()}) {
            TLevel grown = ToLevel(*old.Levels[n]);
            std::mt19937 rng(n);
            for (auto& v : grown.Planes[0]) v = static_cast<uint16_t>(rng() % 500);
            edits[n] = grown;
        }
        auto update = UpdateMapSet(o, edits);
        ASSERT_TRUE(update) << update.error();
        EXPECT_EQ(std::count(update->Moved.begin(), update->Moved.end(), present.back()), 0);
        EXPECT_EQ(OffsetOf(update->Files.Maphead, present.back()), OffsetOf(l.Maphead, present.back()));
        TDecoded now = DecodeAll(update->Files, g.Encoding);
        for (const auto& [n, level] : edits) {
            ASSERT_TRUE(now.Levels[n]);
            EXPECT_EQ(now.Levels[n]->Planes, level.Planes);
        }
    }
}

TEST(UpdateMapSet, NamesKeepTheirStoredBytesUnlessChanged) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    TLoaded l = Load(RealSets()[0]);
    TMapSetBytes o = l.original();
    TDecoded old = DecodeAll({l.Maphead, l.Gamemaps, {}}, TMapEncoding::Carmack);
    // Keen 4's level 2 is "Slug Village", stored with bytes after its zero.
    TLevel same = ToLevel(*old.Levels[2]);
    ASSERT_EQ(same.Name, "Slug Village");
    TLevel renamed = same;
    renamed.Name = "Slugs";
    auto update = UpdateMapSet(o, {{2, same}});
    ASSERT_TRUE(update);
    auto nameAt = [](const TMapSetFiles& f, size_t level) {
        size_t at = static_cast<size_t>(OffsetOf(f.Maphead, level)) + 22;
        return std::vector<uint8_t>(f.Gamemaps.begin() + static_cast<std::ptrdiff_t>(at),
                                    f.Gamemaps.begin() + static_cast<std::ptrdiff_t>(at + 16));
    };
    TMapSetFiles original{l.Maphead, l.Gamemaps, {}};
    EXPECT_EQ(nameAt(update->Files, 2), nameAt(original, 2));
    auto renamedSet = UpdateMapSet(o, {{2, renamed}});
    ASSERT_TRUE(renamedSet);
    EXPECT_EQ(nameAt(renamedSet->Files, 2),
              (std::vector<uint8_t>{'S', 'l', 'u', 'g', 's', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DecodeAll(renamedSet->Files, TMapEncoding::Carmack).Levels[2]->Name, "Slugs");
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
    auto built = BuildMapSet({square(1), square(2), std::nullopt, square(4)}, kTag, TMapEncoding::Huffman, &partial);
    ASSERT_TRUE(built) << built.error();
    TMapSetBytes o;
    o.Gamemaps = built->Gamemaps;
    o.Maphead = built->Maphead;
    o.Encoding = TMapEncoding::Huffman;
    o.Dictionary = &partial;
    TLevel needs = square(0x11EE);
    auto update = UpdateMapSet(o, {{1, needs}});
    ASSERT_TRUE(update) << update.error();
    EXPECT_TRUE(update->NewDictionary);
    EXPECT_NE(update->Files.Mapdict, built->Mapdict);
    TDecoded now = DecodeAll(update->Files, TMapEncoding::Huffman);
    EXPECT_EQ(now.Warnings, 0);
    ASSERT_TRUE(now.Levels[0] && now.Levels[1] && now.Levels[3]);
    EXPECT_FALSE(now.Levels[2]);
    EXPECT_EQ(now.Levels[0]->Planes, square(1).Planes);
    EXPECT_EQ(now.Levels[1]->Planes, needs.Planes);
    EXPECT_EQ(now.Levels[3]->Planes, square(4).Planes);
    // A byte that the dictionary does codes keeps it.
    auto kept = UpdateMapSet(o, {{1, square(0x1111)}});
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->NewDictionary);
    EXPECT_EQ(kept->Files.Mapdict, built->Mapdict);
}

TEST(UpdateMapSet, Refusals) {
    TLevel small{2, 2, "", {std::vector<uint16_t>(4, 1), std::vector<uint16_t>(4, 0), std::vector<uint16_t>(4, 9)}};
    auto built = BuildMapSet({small}, kTag, TMapEncoding::Carmack).value();
    TMapSetBytes o;
    o.Gamemaps = built.Gamemaps;
    o.Maphead = built.Maphead;
    struct TCase {
        const char* What;
        std::vector<uint8_t> Maphead;
        std::map<uint8_t, TLevel> Levels;
        TMapEncoding Enc;
        std::string Error;
    };
    std::vector<uint8_t> shortHead(built.Maphead.begin(), built.Maphead.begin() + 10);
    const TCase cases[] = {
        {"level 100",
         built.Maphead,
         {{100, small}},
         TMapEncoding::Carmack,
         "level 100: a map set holds levels 0 to 99"},
        {"no room",
         shortHead,
         {{5, small}},
         TMapEncoding::Carmack,
         "level 5: the map header has no room for its offset"},
        {"one byte", {0xCD}, {{0, small}}, TMapEncoding::Carmack, "the map header is too short to hold the RLEW tag"},
        {"no dictionary",
         built.Maphead,
         {{0, small}},
         TMapEncoding::Huffman,
         "a Huffman-coded map file needs its dictionary"},
        {"too large",
         built.Maphead,
         {{0, TLevel{300, 300, "", {}}}},
         TMapEncoding::Carmack,
         "level 0: 300 x 300 is 90000 tiles, more than the 32767 a level can hold (a plane's length in bytes is "
         "stored in 16 bits)"},
    };
    for (const TCase& c : cases) {
        TMapSetBytes oc = o;
        oc.Maphead = c.Maphead;
        oc.Encoding = c.Enc;
        auto r = UpdateMapSet(oc, c.Levels);
        ASSERT_FALSE(r) << c.What;
        EXPECT_EQ(r.error(), c.Error) << c.What;
    }
    // A new level (no offset before) goes after the end of the file.
    auto added = UpdateMapSet(o, {{7, small}});
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(OffsetOf(added->Files.Maphead, 7), static_cast<int32_t>(added->Files.Gamemaps.size() - 38));
    EXPECT_EQ(DecodeAll(added->Files, TMapEncoding::Carmack).Levels[7]->Planes, small.Planes);
}

// A one-cell edit, on every plane of every level of the games, moves no
// level: every level header stays at its offset (the executables of the
// shipped games hold these offsets), the edited level decodes to its new
// planes, its other planes and every other level keep their stored bytes.
TEST(UpdateMapSet, OneCellEditsMoveNoLevel) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    for (const TGameSet& g : RealSets()) {
        TLoaded l = Load(g);
        TDecoded old = DecodeAll({l.Maphead, l.Gamemaps, l.Mapdict}, g.Encoding);
        TMapSetBytes o = l.original();
        o.Encoding = g.Encoding;
        o.Dictionary = g.Encoding == TMapEncoding::Huffman ? &l.Tree : nullptr;
        int edits = 0;
        for (uint8_t level = 0; level < 100; ++level) {
            if (!old.Levels[level]) continue;
            const TLevel& before = *old.Levels[level];
            const TLevelHeader storedHeader = HeaderOf(l.Gamemaps, l.Maphead, level, g.Encoding, o.Dictionary);
            for (size_t p = 0; p < 3; ++p) {
                if (storedHeader.PlaneOffsets[p] <= 0) continue;
                const std::string what =
                    std::string(g.name) + " level " + std::to_string(level) + " plane " + std::to_string(p);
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
                const TMapSetFiles& files = update->Files;
                EXPECT_FALSE(update->NewDictionary) << what;
                EXPECT_TRUE(update->Moved.empty()) << what;
                for (size_t n = 0; n < 100; ++n) EXPECT_EQ(OffsetOf(files.Maphead, n), OffsetOf(l.Maphead, n)) << what;
                TDecoded now = DecodeAll(files, g.Encoding);
                EXPECT_EQ(now.Warnings, 0) << what;
                ASSERT_TRUE(now.Levels[level]) << what;
                EXPECT_EQ(now.Levels[level]->Planes, changed.Planes) << what;
                const TLevelHeader h = HeaderOf(files.Gamemaps, files.Maphead, level, g.Encoding, o.Dictionary);
                for (size_t q = 0; q < 3; ++q) {
                    if (q == p) continue;
                    auto stored = [](const std::vector<uint8_t>& file, const TLevelHeader& hh, size_t k) {
                        auto b = file.begin() + hh.PlaneOffsets[k];
                        return std::vector<uint8_t>(b, b + hh.PlaneSizes[k]);
                    };
                    EXPECT_EQ(stored(files.Gamemaps, h, q), stored(l.Gamemaps, storedHeader, q))
                        << what << " plane " << q;
                }
                for (uint8_t n = 0; n < 100; ++n) {
                    if (n == level || !old.Levels[n]) continue;
                    EXPECT_EQ(StoredBytes(files.Gamemaps, files.Maphead, n, g.Encoding, o.Dictionary),
                              StoredBytes(l.Gamemaps, l.Maphead, n, g.Encoding, o.Dictionary))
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
    const TGameSet g = RealSets()[2];
    TLoaded l = Load(g);
    TMapSetBytes o = l.original();
    o.Encoding = g.Encoding;
    o.Dictionary = &l.Tree;
    TDecoded old = DecodeAll({l.Maphead, l.Gamemaps, l.Mapdict}, g.Encoding);
    const TLevelHeader stored = HeaderOf(l.Gamemaps, l.Maphead, 2, g.Encoding, &l.Tree);
    TLevel oneCell = ToLevel(*old.Levels[2]);
    oneCell.Planes[1][3 + 3 * size_t{oneCell.Width}] ^= 1;
    TLevel cleared = ToLevel(*old.Levels[2]);
    std::fill(cleared.Planes[1].begin(), cleared.Planes[1].end(), cleared.Planes[1][0]);
    for (const TLevel* changed : {&oneCell, &cleared}) {
        auto update = UpdateMapSet(o, {{2, *changed}});
        ASSERT_TRUE(update) << update.error();
        const TMapSetFiles& files = update->Files;
        EXPECT_TRUE(update->Moved.empty());
        EXPECT_EQ(files.Gamemaps.size(), l.Gamemaps.size());
        EXPECT_EQ(files.Maphead, l.Maphead);
        const TLevelHeader h = HeaderOf(files.Gamemaps, files.Maphead, 2, g.Encoding, &l.Tree);
        EXPECT_EQ(h.PlaneOffsets, stored.PlaneOffsets);
        EXPECT_EQ(h.PlaneSizes, stored.PlaneSizes);
        TDecoded now = DecodeAll(files, g.Encoding);
        EXPECT_EQ(now.Warnings, 0);
        EXPECT_EQ(now.Levels[2]->Planes, changed->Planes);
        // The cleared plane codes in a few bytes; the rest of its place is zero.
        if (changed == &cleared) {
            auto place = std::span(files.Gamemaps).subspan(stored.PlaneOffsets[1], stored.PlaneSizes[1]);
            EXPECT_TRUE(std::all_of(place.begin() + 100, place.end(), [](uint8_t b) { return b == 0; }));
        }
    }
}

// A Huffman-coded header rewritten where it stands must still fit the bytes
// it had: a new name of bytes the dictionary codes long makes it longer, and
// the level moves whole instead of running on into the next level's planes.
TEST(UpdateMapSet, AHuffmanHeaderThatCodesLongerMovesRatherThanOverrunningTheNextLevel) {
    auto square = [](uint16_t v, const char* name) {
        TLevel m{6, 5, name, {}};
        for (auto& p : m.Planes) p.assign(30, v);
        return m;
    };
    auto built = BuildMapSet({square(1, "A"), square(2, "B")}, kTag, TMapEncoding::Huffman);
    ASSERT_TRUE(built) << built.error();
    const THuffTree tree = ParseHuffTree(built->Mapdict).value();
    // As Keen Dreams' map header: each level header's coded size at 402 + level.
    built->Maphead.resize(502, 0);
    for (size_t l = 0; l < 2; ++l) {
        std::array<uint8_t, 38> header{};
        size_t used = 0;
        HuffExpand(std::span(built->Gamemaps).subspan(size_t(OffsetOf(built->Maphead, l))), header, tree, &used);
        built->Maphead[402 + l] = uint8_t(used);
    }
    TMapSetBytes o;
    o.Gamemaps = built->Gamemaps;
    o.Maphead = built->Maphead;
    o.Encoding = TMapEncoding::Huffman;
    o.Dictionary = &tree;
    const TLevel renamed = square(1, "~~~~~~~~~~~~~~~");
    auto update = UpdateMapSet(o, {{0, renamed}});
    ASSERT_TRUE(update) << update.error();
    EXPECT_GT(update->Files.Maphead[402], built->Maphead[402]);
    EXPECT_EQ(update->Moved, std::vector<uint8_t>{0});
    EXPECT_EQ(OffsetOf(update->Files.Maphead, 1), OffsetOf(built->Maphead, 1));
    TDecoded now = DecodeAll(update->Files, TMapEncoding::Huffman);
    EXPECT_EQ(now.Warnings, 0);
    ASSERT_TRUE(now.Levels[0] && now.Levels[1]);
    EXPECT_EQ(now.Levels[0]->Name, renamed.Name);
    EXPECT_EQ(now.Levels[0]->Planes, renamed.Planes);
    EXPECT_EQ(now.Levels[1]->Name, "B");
    EXPECT_EQ(now.Levels[1]->Planes, square(2, "B").Planes);
}
