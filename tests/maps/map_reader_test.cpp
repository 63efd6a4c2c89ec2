#include <gtest/gtest.h>

#include "config/log.h"
#include "maps/level_header.h"
#include "maps/map_reader.h"
#include "maps/map_writer.h"
#include "platform/process.h"
#include "test_support.h"

namespace {

constexpr uint16_t kTag = 0xABCD;

// Values that tell plane and cell apart, with runs, the RLEW tag and a word
// that looks like a Carmack copy.
TLevel Varied(uint16_t w, uint16_t h, const std::string& name) {
    TLevel l{w, h, name, {}};
    for (size_t p = 0; p < 3; ++p) {
        l.Planes[p].resize(size_t{w} * h);
        for (size_t i = 0; i < l.Planes[p].size(); ++i)
            l.Planes[p][i] = static_cast<uint16_t>(i % 5 == 0 ? p * 100 : p * 100 + i % 37);
    }
    l.Planes[2][0] = kTag;
    l.Planes[1].back() = 0xA7FF;
    return l;
}

// A set's files as the reader takes them; the dictionary parsed from its bytes.
struct TViewed {
    std::optional<THuffTree> Dict;
    TMapSetBytes Set;
    TViewed(const TMapSetFiles& files, TMapEncoding enc) {
        if (enc == TMapEncoding::Huffman) Dict = ParseHuffTree(files.Mapdict).value();
        Set = {files.Gamemaps, files.Maphead, enc, Dict ? &*Dict : nullptr};
    }
};

// The level as the reader gives it: an absent plane reads as zeros.
TLevel AsRead(TLevel l) {
    for (auto& plane : l.Planes)
        if (plane.empty()) plane.assign(size_t{l.Width} * l.Height, 0);
    return l;
}

const TMapEncoding kEncodings[] = {TMapEncoding::Carmack, TMapEncoding::RlewOnly, TMapEncoding::Huffman};

}  // namespace

// What the writer builds the reader gives back, slot by slot, as a whole
// set and one level at a time.
TEST(MapReader, ReadsBackWhatTheWriterBuilds) {
    TLogCapture log;
    std::vector<std::optional<TLevel>> levels(7);
    levels[0] = Varied(13, 7, "First");
    levels[3] = Varied(1, 1, "");
    levels[4] = Varied(64, 64, "EXACTLY16CHARS!!");
    levels[6] = Varied(200, 100, "Wide");
    levels[6]->Planes[2].clear();
    for (TMapEncoding enc : kEncodings) {
        SCOPED_TRACE(static_cast<int>(enc));
        const TMapSetFiles files = BuildMapSet(levels, kTag, enc).value();
        const TViewed v(files, enc);
        const TMapSetRead read = ReadMapSet(v.Set).value();
        ASSERT_EQ(read.Levels.size(), 100u);
        EXPECT_TRUE(read.Warnings.empty());
        for (size_t l = 0; l < read.Levels.size(); ++l) {
            if (l >= levels.size() || !levels[l]) {
                EXPECT_FALSE(read.Levels[l]) << l;
                continue;
            }
            ASSERT_TRUE(read.Levels[l]) << l;
            EXPECT_EQ(*read.Levels[l], AsRead(*levels[l])) << l;
            EXPECT_EQ(ReadMapLevel(v.Set, static_cast<uint8_t>(l)).value().Level, *read.Levels[l]) << l;
        }
    }
}

// An update read back: the changed level as it now is, every other as it was.
TEST(MapReader, ReadsBackAnUpdate) {
    TLogCapture log;
    const std::vector<std::optional<TLevel>> levels = {Varied(20, 10, "A"), Varied(9, 9, "B"), Varied(30, 4, "C")};
    for (TMapEncoding enc : kEncodings) {
        SCOPED_TRACE(static_cast<int>(enc));
        const TMapSetFiles files = BuildMapSet(levels, kTag, enc).value();
        const TViewed v(files, enc);
        TLevel grown = Varied(40, 30, "B grown");  // no longer fits its old place
        const TMapSetUpdate update = UpdateMapSet(v.Set, {{1, grown}}).value();
        const TViewed after(update.Files, enc);
        const TMapSetRead read = ReadMapSet(after.Set).value();
        EXPECT_TRUE(read.Warnings.empty());
        EXPECT_EQ(read.Levels[0], levels[0]);
        EXPECT_EQ(read.Levels[1], grown);
        EXPECT_EQ(read.Levels[2], levels[2]);
    }
}

// Bytes that hold no set: a reason, naming the level where one is at fault.
TEST(MapReader, RefusesWhatHoldsNoSet) {
    TLogCapture log;
    const TMapSetFiles files = BuildMapSet({Varied(4, 4, "x")}, kTag, TMapEncoding::Carmack).value();
    std::vector<uint8_t> farOffset = files.Maphead;
    farOffset[2 + 4 * 5] = 0x00, farOffset[2 + 4 * 5 + 1] = 0x10;  // level 5 at 0x1000, past the end
    std::vector<uint8_t> tiny = files.Gamemaps;
    const size_t header = static_cast<size_t>(ParseMaphead(files.Maphead).value().LevelOffsets[0]);
    tiny[header + 18] = 0;  // width 0
    struct TCase {
        const char* What;
        std::vector<uint8_t> Gamemaps, Maphead;
        TMapEncoding Enc;
        std::string Error;
    };
    const TCase cases[] = {
        {"a map header of one byte",
         files.Gamemaps,
         {0xCD},
         TMapEncoding::Carmack,
         "the map header is too short to hold the RLEW tag"},
        {"no dictionary for a Huffman set", files.Gamemaps, files.Maphead, TMapEncoding::Huffman,
         "a Huffman-coded map file needs its dictionary"},
        {"a level past the end of the file", files.Gamemaps, farOffset, TMapEncoding::Carmack,
         "level 5: No level header at position $00001000, map not loaded!"},
        {"a level of no width", tiny, files.Maphead, TMapEncoding::Carmack,
         "level 0: Map size 0 x 4 is implausible, map not loaded!"},
    };
    for (const TCase& c : cases) {
        auto read = ReadMapSet({c.Gamemaps, c.Maphead, c.Enc, nullptr});
        ASSERT_FALSE(read) << c.What;
        EXPECT_EQ(read.error(), c.Error) << c.What;
    }
    // A map header cut inside its offsets holds the levels it names whole.
    const std::vector<uint8_t> cut(files.Maphead.begin(), files.Maphead.begin() + 5);
    const TMapSetRead read = ReadMapSet({files.Gamemaps, cut, TMapEncoding::Carmack, nullptr}).value();
    for (const auto& level : read.Levels) EXPECT_FALSE(level);
}

// Damaged planes give the level and say which plane of which level; the
// file cut at every length gives a level or a reason, never more.
TEST(MapReader, DamagedPlanesAreWarningsOfTheirLevel) {
    TLogCapture log;
    for (TMapEncoding enc : kEncodings) {
        SCOPED_TRACE(static_cast<int>(enc));
        const TMapSetFiles files = BuildMapSet({std::nullopt, Varied(6, 5, "Dmg")}, kTag, enc).value();
        const TViewed v(files, enc);
        // The plane 0 offset of level 1 moved 1 byte on: its data no longer
        // starts with the right lengths.
        std::vector<uint8_t> damaged = files.Gamemaps;
        if (enc != TMapEncoding::Huffman) {
            const size_t header = static_cast<size_t>(ParseMaphead(files.Maphead).value().LevelOffsets[1]);
            ++damaged[header];
            const TMapSetRead read = ReadMapSet({damaged, files.Maphead, enc, nullptr}).value();
            ASSERT_TRUE(read.Levels[1]);
            ASSERT_FALSE(read.Warnings.empty());
            EXPECT_TRUE(read.Warnings[0].starts_with("level 1: Warning: ")) << read.Warnings[0];
            EXPECT_NE(read.Warnings[0].find("plane 0"), std::string::npos) << read.Warnings[0];
        }
        for (size_t len = 0; len < files.Gamemaps.size(); ++len) {
            auto read = ReadMapSet({std::span(files.Gamemaps).first(len), files.Maphead, enc, v.Set.Dictionary});
            if (!read) continue;
            for (const auto& level : read->Levels) {
                if (level) {
                    EXPECT_TRUE(HasWholePlanes(*level));
                }
            }
        }
    }
}

// The real games' sets read whole without a warning, and a set built of
// their levels (with the game's dictionary) reads back the same.
TEST(MapReader, RealSetsRoundTripThroughTheWriter) {
    QUILL_NEEDS_DATA("keen4-files", "wolf3d", "kdreams");
    TLogCapture log;
    struct TSet {
        std::string Gamemaps, Maphead, Mapdict;
        TMapEncoding Enc;
    };
    const TSet sets[] = {
        {DataPath("keen4-files/GAMEMAPS.CK4"), DataPath("keen4-files/MAPHEAD.CK4"), "", TMapEncoding::Carmack},
        {DataPath("wolf3d/GAMEMAPS.WL1"), DataPath("wolf3d/MAPHEAD.WL1"), "", TMapEncoding::Carmack},
        {DataPath("kdreams/KDREAMS.MAP"), DataPath("kdreams/MAPHEAD.KDR"), DataPath("kdreams/MAPDICT.KDR"),
         TMapEncoding::Huffman},
    };
    for (const TSet& s : sets) {
        SCOPED_TRACE(s.Gamemaps);
        const std::vector<uint8_t> gamemaps = ReadFileBytes(s.Gamemaps), maphead = ReadFileBytes(s.Maphead);
        std::optional<THuffTree> dict;
        if (!s.Mapdict.empty()) dict = ParseHuffTree(ReadFileBytes(s.Mapdict)).value();
        const TMapSetBytes stored{gamemaps, maphead, s.Enc, dict ? &*dict : nullptr};
        const TMapSetRead read = ReadMapSet(stored).value();
        EXPECT_TRUE(read.Warnings.empty());
        int count = 0;
        for (const auto& level : read.Levels) count += level.has_value();
        EXPECT_GT(count, 0);
        const uint16_t tag = ParseMaphead(maphead).value().RLEW_Flag;
        const TMapSetFiles built = BuildMapSet(read.Levels, tag, s.Enc, stored.Dictionary).value();
        const TMapSetRead again = ReadMapSet({built.Gamemaps, built.Maphead, s.Enc, stored.Dictionary}).value();
        EXPECT_EQ(again.Levels, read.Levels);
    }
}
