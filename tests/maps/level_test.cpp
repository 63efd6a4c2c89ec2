/*
 * Builds small map sets in memory, stores most of them in a temporary directory and checks the
 * decoded level, the returned messages and the log text. Well-formed sets come from BuildMapSet in
 * three encodings, while MakeRawSet puts hand-made plane data behind an uncoded header so that a
 * single field or plane can be damaged. DecodeMapFile and DecodeMapBytes hand warnings and errors
 * back in the load's Messages, and the tests expect no dialog from them. TFixture has to exist
 * before a decode whose log is compared, because it captures the log and stops the clock.
 */
#include <gtest/gtest.h>

#include "config/log.h"
#include "reference_decoders.h"
#include "map_files.h"
#include "maps/huffman_encoder.h"
#include "maps/level_encoders.h"
#include "maps/map_writer.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {
// The map header, the encoders and the hand-made planes all use this tag; if they disagreed, runs
// would be read as plain words.
constexpr uint16_t kTag = 0xABCD;

// Parses the header through a memory stream filled by hand, so buffer and size are both set here.
// The result can be modified, which lets a test redirect a level offset.
TMapheadPtr MapheadOf(const std::vector<uint8_t>& bytes) {
    TMemoryStream s;
    s.FBuffer = bytes;
    s.FSize = static_cast<int32_t>(bytes.size());
    return LoadMaphead(TSource(s)).value();
}

// A level whose values tell their plane and cell apart, with runs and
// repeated rows so every code path of the encoders is used.
TLevel MakeLevel(uint16_t w, uint16_t h, const std::string& name) {
    // The planes start empty and get their w * h cells in the loop.
    TLevel l{w, h, name, {}};
    for (size_t p = 0; p < 3; ++p) {
        auto& plane = l.Planes[p];
        plane.resize(size_t{w} * h);
        for (size_t i = 0; i < plane.size(); ++i) {
            size_t x = i % w, y = i / w;
            // Every third row holds runs of four equal cells and repeats exactly, the other rows
            // change from cell to cell. In plane 2, cell x = 9 is 2000 + 9 / 4 = 2002 in row 3 and
            // 2000 + (63 + 4) % 50 = 2017 in row 4.
            plane[i] = static_cast<uint16_t>(y % 3 == 0 ? p * 1000 + x / 4 : p * 1000 + (x * 7 + y) % 50);
        }
    }
    l.Planes[2][0] = kTag;                                // an RLEW tag as a value
    // The size check matters for a 1 x 1 level, whose planes have no second cell.
    if (l.Planes[1].size() > 1) l.Planes[1][1] = 0xA7FF;  // a word that looks like a Carmack copy
    return l;
}

// Collects dialogs (the decoder shows none) and log for one test, with the clock standing still so
// timing lines read 0 ms.
struct TFixture {
    TLogCapture log_;
    // Shared with the dialog service, so a test can still read what was shown.
    std::shared_ptr<TRecordingDialogs> Dialogs = std::make_shared<TRecordingDialogs>();
    TTempDir Dir;
    TFixture() {
        SetDialogService(Dialogs);
        // Both ends of a timed step read 5000, so the difference is 0 whatever the machine's
        // speed.
        SetClockHooks([] { return 5000u; }, nullptr);
    }
    // Dialog service and clock are set globally; without this reset they would leak into the next
    // test.
    ~TFixture() {
        SetDialogService(nullptr);
        SetClockHooks(nullptr, nullptr);
    }
    // Returns the full path, ready to be passed to the decoder or LoadHuffTree.
    std::string Write(const std::string& name, const std::vector<uint8_t>& Bytes) {
        WriteFileBytes(Dir / name, Bytes);
        return Dir / name;
    }
    // The log with the temporary directory written as "DIR".
    std::string Log() {
        std::string b = log_.Body();
        // Replaces each occurrence, so expected log texts don't depend on the directory's name.
        // The search starts from the front again after a replacement and stops when the path is
        // gone.
        for (size_t at; (at = b.find(Dir.path())) != std::string::npos;) b.replace(at, Dir.path().size(), "DIR");
        return b;
    }
};

// A map file with one level: "TED5v1.0", the 38-byte header, then the given
// plane blobs (an empty blob is an absent plane), so the last plane's data
// ends the file. The map header points level 0 at the header.
struct TRawSet {
    std::vector<uint8_t> Map, Maphead;
    // The level header starts right after the 8 signature bytes.
    size_t Header = 8;
    // Stores the value low byte first. All four bytes must already exist in Map, which is not
    // enlarged here.
    void SetU32(size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) Map[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
    }
};
// Header layout used here, counted from its start: three 4-byte plane offsets at 0, three 2-byte
// plane lengths at 12, width at 18, height at 20 and the name at 22. Lengths keep only their low
// 16 bits, so a blob must stay below 65536 bytes.
TRawSet MakeRawSet(uint16_t w, uint16_t h, const std::array<std::vector<uint8_t>, 3>& planes) {
    TRawSet s;
    s.Map = {'T', 'E', 'D', '5', 'v', '1', '.', '0'};
    s.Map.resize(8 + 38, 0);
    for (size_t p = 0; p < 3; ++p) {
        if (planes[p].empty()) continue;
        // The offset has to be taken before the blob is appended, while the file's size is still
        // the blob's start. The first blob thus lands at 8 + 38 = 46.
        s.SetU32(8 + 4 * p, static_cast<uint32_t>(s.Map.size()));
        s.Map[8 + 12 + 2 * p] = static_cast<uint8_t>(planes[p].size());
        s.Map[8 + 13 + 2 * p] = static_cast<uint8_t>(planes[p].size() >> 8);
        s.Map.insert(s.Map.end(), planes[p].begin(), planes[p].end());
    }
    s.Map[8 + 18] = static_cast<uint8_t>(w), s.Map[8 + 19] = static_cast<uint8_t>(w >> 8);
    s.Map[8 + 20] = static_cast<uint8_t>(h), s.Map[8 + 21] = static_cast<uint8_t>(h >> 8);
    s.Map[8 + 22] = 'R', s.Map[8 + 23] = 'A', s.Map[8 + 24] = 'W';
    // 2 bytes of tag and 400 bytes of level offsets, 4 bytes each.
    s.Maphead.assign(402, 0);
    s.Maphead[0] = static_cast<uint8_t>(kTag), s.Maphead[1] = static_cast<uint8_t>(kTag >> 8);
    // Low byte of level 0's offset; the other three bytes stay 0.
    s.Maphead[2] = 8;
    return s;
}

std::vector<uint8_t> Bytes(const std::vector<uint16_t>& words) { return WordsToBytes(words); }
}  // namespace

// Levels 1 and 4 are left out, so the sets have gaps between their levels and the offsets must
// still lead to the right ones.
TEST(DecodeLevel, RoundTripInEveryEncoding) {
    std::vector<std::optional<TLevel>> levels(6);
    levels[0] = MakeLevel(13, 7, "First");
    levels[2] = MakeLevel(64, 64, "EXACTLY16CHARS!!");  // a name with no zero byte
    levels[3] = MakeLevel(1, 1, "");
    // 20000 cells are 40000 bytes per plane, which a signed 16-bit length could not hold but an
    // unsigned one can.
    levels[5] = MakeLevel(200, 100, "Wide");
    levels[5]->Planes[2].clear();  // absent: stays zero
    for (TMapEncoding enc : {TMapEncoding::Carmack, TMapEncoding::RlewOnly, TMapEncoding::Huffman}) {
        TFixture f;
        TMapSetFiles files = BuildMapSet(levels, kTag, enc).value();
        std::string path = f.Write("GAMEMAPS.TST", files.Gamemaps);
        auto head = MapheadOf(files.Maphead);
        auto dict =
            enc == TMapEncoding::Huffman ? LoadHuffTree(f.Write("MAPDICT.TST", files.Mapdict)).value() : nullptr;
        for (uint8_t l : {0, 2, 3, 5}) {
            TLevelLoad load = DecodeMapFile(path, head, l, enc, dict);
            auto map = load.Map;
            ASSERT_TRUE(map) << int(l);
            EXPECT_TRUE(load.Messages.empty());
            EXPECT_EQ(map->Width, levels[l]->Width);
            EXPECT_EQ(map->Height, levels[l]->Height);
            EXPECT_EQ(map->Name, levels[l]->Name);
            for (size_t p = 0; p < 3; ++p) {
                auto expected = levels[l]->Planes[p];
                // An absent plane is still expected at full size, filled with zeros.
                if (expected.empty()) expected.assign(size_t{map->Width} * map->Height, 0);
                EXPECT_EQ(map->Planes[p], expected) << "level " << int(l) << " plane " << p;
            }
        }
        EXPECT_TRUE(f.Dialogs->Shown.empty());
        // The decoder's log lines about wrong lengths and damaged data start with this word, so
        // its absence means that no plane was complained about.
        EXPECT_EQ(f.Log().find("Hey"), std::string::npos);
    }
}

TEST(DecodeLevel, LogsEveryStep) {
    TFixture f;
    // 2 x 2: plane 0 Carmack-coded, plane 1 offset -1, plane 2 absent.
    auto plane0 = CarmackCompress(RlewCompress(std::vector<uint16_t>{1, 2, 3, 4}, kTag).value()).value();
    TRawSet s = MakeRawSet(2, 2, {plane0, {}, {}});
    // Header bytes 4 to 7 are plane 1's offset. Its length stays 0, and the expected log shows
    // that -1 is skipped just like offset 0.
    s.SetU32(s.Header + 4, 0xFFFFFFFF);
    std::string path = f.Write("GAMEMAPS.TST", s.Map);
    auto map = DecodeMapFile(path, MapheadOf(s.Maphead), 0, TMapEncoding::Carmack).Map;
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Planes[0], (std::vector<uint16_t>{1, 2, 3, 4}));
    EXPECT_EQ(map->Planes[1], std::vector<uint16_t>(4, 0));
    // The numbers follow from the data: plane 0 starts at 46 = $2E. Its RLEW form is the length
    // word 8 and four values, 10 bytes, and the Carmack length word makes it 12. Planes 1 and 2
    // have their offsets and sizes logged but no "Reading plane" line.
    EXPECT_EQ(f.Log(),
              "\n"
              "Reading map entry 0 from \"DIR/GAMEMAPS.TST\"...\n"
              "Plane 0 Offset: $0000002E\n"
              "Plane 1 Offset: $FFFFFFFF\n"
              "Plane 2 Offset: $00000000\n"
              "Plane 0 Size: 12\n"
              "Plane 1 Size: 0\n"
              "Plane 2 Size: 0\n"
              "Map Width: 2\n"
              "Map Height: 2\n"
              "Map Name: RAW\n"
              "Reading plane 0...\n"
              "un-carmackized size: 10 bytes\n"
              "un-carmackizing took 0 ms.\n"
              "un-RLEW'd size: 8 bytes\n"
              "Done. Map is loaded.\n");
}

TEST(DecodeLevel, ErrorsForWhatIsMissing) {
    TFixture f;
    TMapSetFiles files = BuildMapSet({MakeLevel(4, 4, "x")}, kTag, TMapEncoding::Huffman).value();
    std::string path = f.Write("KDREAMS.MAP", files.Gamemaps);
    auto head = MapheadOf(files.Maphead);
    auto dict = std::make_shared<THuffTree>(BuildHuffTree({}));
    // The second call also fixes the order of checks: with a dictionary but no map header, the
    // complaint is about the header. The last two reach the file and fail there, whatever the
    // encoding.
    const TLevelLoad loads[] = {
        DecodeMapFile(path, nullptr, 0, TMapEncoding::Carmack),
        DecodeMapFile(path, nullptr, 0, TMapEncoding::Huffman, dict),
        DecodeMapFile(path, head, 0, TMapEncoding::Huffman, nullptr),
        DecodeMapFile(f.Dir / "missing", head, 0, TMapEncoding::Carmack),
        DecodeMapFile(f.Dir / "missing", head, 0, TMapEncoding::Huffman, dict),
    };
    std::vector<std::string> texts;
    for (const TLevelLoad& load : loads) {
        EXPECT_EQ(load.Map, nullptr);
        ASSERT_EQ(load.Messages.size(), 1u);
        EXPECT_TRUE(load.Messages[0].Serious) << load.Messages[0].Text;
        texts.push_back(load.Messages[0].Text);
    }
    EXPECT_TRUE(f.Dialogs->Shown.empty());
    // The slash binds tighter than the plus, so the path is joined first and then appended to the
    // text.
    const std::string unreadable = "ERROR: Gamemaps not readable.\n" + f.Dir / "missing";
    EXPECT_EQ(texts, (std::vector<std::string>{"ERROR: MapHead not loaded!", "ERROR: MapHead not loaded!",
                                               "ERROR: MapDict not loaded!", unreadable, unreadable}));
    // These failures come back as messages before even the "Reading map entry" line is logged.
    EXPECT_EQ(f.Log(), "");
}

TEST(DecodeLevel, WrongRlewLengthIsReportedAndDecodingGoesOn) {
    TFixture f;
    // 64 x 64 expects R = 8192; R = 8190 and 4095 values: the last entry stays 0.
    std::vector<uint16_t> rlew = {8190};
    // The values run from 1 to 4095 and stay below the tag, so each one is a literal and fills
    // exactly one cell.
    for (uint16_t k = 0; k < 4095; ++k) rlew.push_back(static_cast<uint16_t>(k + 1));
    TRawSet s = MakeRawSet(64, 64, {Bytes(rlew), {}, {}});
    TLevelLoad load = DecodeMapFile(f.Write("MAPTEMP.TST", s.Map), MapheadOf(s.Maphead), 0, TMapEncoding::RlewOnly);
    auto map = load.Map;
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Planes[0][4094], 4095);
    EXPECT_EQ(map->Planes[0][4095], 0);
    std::string log = f.Log();
    EXPECT_NE(log.find("un-RLEW'd size: 8190 bytes\n"
                       "Hey, this can't be good: plane size should have been 8192 bytes!\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("un-carmackized"), std::string::npos) << "RLEW only logs no timing";
    // Planes 1 and 2 are absent and add no warning, so the single message belongs to plane 0.
    ASSERT_EQ(load.Messages.size(), 1u);
    EXPECT_EQ(load.Messages[0].Text, "Warning: Length of un-RLEW'd data for plane 0 doesn't match map size!");
    EXPECT_FALSE(load.Messages[0].Serious);
    EXPECT_TRUE(f.Dialogs->Shown.empty());
}

// Damaged planes decode as far as their data goes; the rest stays zero.
TEST(DecodeLevel, DamagedPlanes) {
    const std::vector<uint16_t> four = {1, 2, 3, 4};
    struct TCase {
        const char* What;
        std::vector<uint8_t> Plane0;
        bool Carmack;
        std::vector<uint16_t> Expected;
        int Warnings;  // RLEW length and Carmack damage warnings
    };
    // Stored Carmack plane: the expanded length E, then code words and bytes.
    auto carmack = [](uint16_t e, std::vector<uint16_t> words, std::vector<uint8_t> extra = {}) {
        // The length counts bytes, so 10 gives a buffer of 5 words. The extra bytes are needed
        // because a near copy takes 3 bytes and cannot be written as whole words.
        auto c = WordsToBytes(std::vector<uint16_t>{e});
        auto code = WordsToBytes(words);
        c.insert(c.end(), code.begin(), code.end());
        c.insert(c.end(), extra.begin(), extra.end());
        return c;
    };
    // The RLEW warning compares the stored length word, not the number of values found: {8, 1, 2}
    // says 8 bytes for a 2 x 2 plane and passes without one. In the Carmack copy cases 8 and 1 are
    // already in the buffer, so the length matches too and the one warning is about the damage.
    // The far copy wants words 4 and 5 of a buffer ending at word 4. Length 1 leaves no room for a
    // length word, and 11 rounds down to 5 words.
    const TCase cases[] = {
        {"overlong RLEW data", Bytes({8, 1, 2, 3, 4, 5, 6}), false, four, 0},
        {"short RLEW data", Bytes({8, 1, 2}), false, {1, 2, 0, 0}, 0},
        {"RLEW data of one byte", {8}, false, {0, 0, 0, 0}, 1},
        {"run cut off", Bytes({8, 1, kTag, 3}), false, {1, 0, 0, 0}, 0},
        // A buffer of 5 words: R, 1, then a copy that does not fit.
        {"Carmack copy overruns", carmack(10, {8, 1}, {0x04, 0xA7, 0x01}), true, {1, 0, 0, 0}, 1},
        {"Carmack near copy before the start", carmack(10, {8, 1}, {0x02, 0xA7, 0x05}), true, {1, 0, 0, 0}, 1},
        {"Carmack far copy past the end", carmack(10, {8, 1}, {0x02, 0xA8, 0x04, 0x00}), true, {1, 0, 0, 0}, 1},
        {"Carmack code ends early", carmack(10, {8}, {1}), true, {0, 0, 0, 0}, 1},
        {"Carmack length 1", carmack(1, {8}), true, {0, 0, 0, 0}, 1},
        {"Carmack length odd", carmack(11, {8, 1, 2, 3, 4}), true, four, 0},
    };
    for (const TCase& c : cases) {
        TFixture f;
        // With planes 1 and 2 absent, all counted messages come from plane 0.
        TRawSet s = MakeRawSet(2, 2, {c.Plane0, {}, {}});
        // The Carmack copies need a buffer of 5 words; lengths below are what the case holds.
        const TMapEncoding enc = c.Carmack ? TMapEncoding::Carmack : TMapEncoding::RlewOnly;
        TLevelLoad load = DecodeMapFile(f.Write("GAMEMAPS.TST", s.Map), MapheadOf(s.Maphead), 0, enc);
        ASSERT_TRUE(load.Map) << c.What;
        EXPECT_EQ(load.Map->Planes[0], c.Expected) << c.What;
        EXPECT_EQ(static_cast<int>(load.Messages.size()), c.Warnings) << c.What << "\n" << f.Log();
    }
}

// A Carmack copy that does not fit stops the plane there: said in the log
// and in a warning, the level still decoded.
TEST(DecodeLevel, CarmackPlaneCutShortWarns) {
    TFixture f;
    // Expanded length 10 (5 words): R = 8, value 1, then a near copy of 4 words.
    std::vector<uint8_t> plane0 = WordsToBytes(std::vector<uint16_t>{10, 8, 1});
    // Count 4, tag, distance 1. Two of the 5 words are already written, so only 3 fit and nothing
    // of the copy is made.
    plane0.insert(plane0.end(), {0x04, 0xA7, 0x01});
    TRawSet s = MakeRawSet(2, 2, {plane0, {}, {}});
    TLevelLoad load = DecodeMapFile(f.Write("GAMEMAPS.TST", s.Map), MapheadOf(s.Maphead), 0, TMapEncoding::Carmack);
    ASSERT_TRUE(load.Map);
    ASSERT_EQ(load.Messages.size(), 1u);
    EXPECT_EQ(load.Messages[0].Text, "Warning: Carmack data for plane 0 is damaged, the plane is cut short!");
    EXPECT_FALSE(load.Messages[0].Serious);
    // The 2 words are the RLEW length and the value 1.
    EXPECT_NE(f.Log().find("un-carmackizing took 0 ms.\n"
                           "Hey, this can't be good: un-carmackizing stopped after 2 of 5 words "
                           "(a copy runs past the plane's end)!\n"),
              std::string::npos)
        << f.Log();
}

// Plane data that is not there: the plane stays zero and its length counts as 0.
TEST(DecodeLevel, PlanesBeyondTheFile) {
    for (TMapEncoding enc : {TMapEncoding::Carmack, TMapEncoding::RlewOnly, TMapEncoding::Huffman}) {
        TFixture f;
        TMapSetFiles files = BuildMapSet({MakeLevel(3, 3, "Far")}, kTag, enc).value();
        THuffTreePtr dict;
        if (enc == TMapEncoding::Huffman) {
            // Rewrite the level header (Huffman-coded) with plane 1 far away.
            dict = LoadHuffTree(f.Write("MAPDICT", files.Mapdict)).value();
            // The coded header is the last thing in the file, so it reaches from this offset to
            // the end.
            int32_t at = MapheadOf(files.Maphead)->LevelOffsets[0];
            std::vector<uint8_t> header(38);
            HuffExpand(std::span(files.Gamemaps).subspan(static_cast<size_t>(at)), header, *dict);
            // Bytes 4 to 7 are plane 1's offset, low byte first: 0x00100000, far past the end of
            // this small file.
            header[4] = 0x00, header[5] = 0x00, header[6] = 0x10, header[7] = 0x00;
            auto code = HuffCompress(header, *dict).value();
            // The changed header may code to another length. Cutting the old code off first leaves
            // no remains, and nothing behind it has to move.
            files.Gamemaps.resize(static_cast<size_t>(at));
            files.Gamemaps.insert(files.Gamemaps.end(), code.begin(), code.end());
        } else {
            // In the other encodings the uncoded 38-byte header ends the file.
            size_t at = files.Gamemaps.size() - 38;
            files.Gamemaps[at + 6] = 0x10;  // plane 1 offset 0x10xxxx
        }
        std::string path = f.Write("GAMEMAPS", files.Gamemaps);
        auto head = MapheadOf(files.Maphead);
        TLevelLoad load = DecodeMapFile(path, head, 0, enc, dict);
        auto map = load.Map;
        ASSERT_TRUE(map);
        EXPECT_EQ(map->Planes[0], MakeLevel(3, 3, "").Planes[0]);
        EXPECT_EQ(map->Planes[1], std::vector<uint16_t>(9, 0));
        EXPECT_EQ(map->Planes[2], MakeLevel(3, 3, "").Planes[2]);
        // Unlike an absent plane, one with an offset outside the file does warn: its length counts
        // as 0 where 9 cells need 18 bytes.
        ASSERT_EQ(load.Messages.size(), 1u) << f.Log();
        EXPECT_EQ(load.Messages[0].Text, "Warning: Length of un-RLEW'd data for plane 1 doesn't match map size!");
        EXPECT_NE(f.Log().find("un-RLEW'd size: 0 bytes\n"), std::string::npos);
    }
}

TEST(DecodeLevelHuffman, DamagedPlanes) {
    THuffTree tree = BuildHuffTree({});
    // Stores the expanded length h in bytes, then the coded bytes. The two are independent, so a
    // case can claim more or less than its code holds.
    auto plane = [&](uint16_t h, std::vector<uint8_t> bytes) {
        auto stored = WordsToBytes(std::vector<uint16_t>{h});
        auto code = HuffCompress(bytes, tree).value();
        stored.insert(stored.end(), code.begin(), code.end());
        return stored;
    };
    struct TCase {
        const char* What;
        std::vector<uint8_t> Plane0;
        std::vector<uint16_t> Expected;
        int Warnings;
    };
    // Length 9 gives the whole words 8, 1, 2, 3 and a lone byte 4, which is dropped. When the code
    // ends after 5 of 10 bytes, the lone 2 does not count as a value either. Neither case warns,
    // because the length word 8 was read; lengths 1 and 0 leave no room for it.
    const TCase cases[] = {
        {"odd length: the last byte is no word", plane(9, {8, 0, 1, 0, 2, 0, 3, 0, 4, 0}), {1, 2, 3, 0}, 0},
        {"code ends early", plane(10, {8, 0, 1, 0, 2}), {1, 0, 0, 0}, 0},
        {"length 1", plane(1, {8, 0}), {0, 0, 0, 0}, 1},
        {"length 0", plane(0, {}), {0, 0, 0, 0}, 1},
    };
    for (const TCase& c : cases) {
        TFixture f;
        TRawSet s = MakeRawSet(2, 2, {c.Plane0, {}, {}});
        // Huffman-code the header where it stands: every code of this tree is 8 bits long.
        std::vector<uint8_t> header(s.Map.begin() + 8, s.Map.begin() + 46);
        auto code = HuffCompress(header, tree).value();
        // The code takes the same 38 bytes as the header, so plane 0 stays at the offset stored in
        // it.
        std::copy(code.begin(), code.end(), s.Map.begin() + 8);
        TLevelLoad load = DecodeMapFile(f.Write("KDREAMS.MAP", s.Map), MapheadOf(s.Maphead), 0, TMapEncoding::Huffman,
                                        std::make_shared<THuffTree>(tree));
        ASSERT_TRUE(load.Map) << c.What;
        EXPECT_EQ(load.Map->Planes[0], c.Expected) << c.What;
        EXPECT_EQ(static_cast<int>(load.Messages.size()), c.Warnings) << c.What << "\n" << f.Log();
    }
}

// Headers that cannot be a level's: refused with a log line, nothing shown.
TEST(DecodeLevel, RefusesWhatCannotBeALevel) {
    struct TCase {
        const char* What;
        uint16_t w, h;
        int32_t LevelOffset;  // -2: where the header is
        size_t Keep;          // bytes of the map file kept (0: all)
        std::string Line;
    };
    // 200 x 200 cells are 80000 bytes, more than a 16-bit plane length can state. Offset 5000 is
    // $1388. Keeping 8 + 21 bytes cuts the header in the middle of the height, its bytes 20 and
    // 21.
    const TCase cases[] = {
        {"no width", 0, 5, -2, 0, "ERROR: Map size 0 x 5 is implausible, map not loaded!"},
        {"too many cells", 200, 200, -2, 0, "ERROR: Map size 200 x 200 is implausible, map not loaded!"},
        {"the offset 0 of a missing level", 2, 2, 0, 0, "ERROR: Map size 4096 x 18944 is implausible, map not loaded!"},
        {"offset past the end", 2, 2, 5000, 0, "ERROR: No level header at position $00001388, map not loaded!"},
        {"offset -1", 2, 2, -1, 0, "ERROR: No level header at position $FFFFFFFF, map not loaded!"},
        {"header cut before the name", 2, 2, -2, 8 + 21,
         "ERROR: No level header at position $00000008, map not loaded!"},
    };
    for (const TCase& c : cases) {
        TFixture f;
        TRawSet s = MakeRawSet(c.w, c.h, {Bytes({8, 1, 2}), {}, {}});
        // Bytes 18..21 of the file, read as width and height at offset 0.
        s.Map[18] = 0x00, s.Map[19] = 0x10, s.Map[20] = 0x00, s.Map[21] = 0x4A;
        // The four bytes just set are also header bytes 10 to 13, part of plane 2's offset and
        // plane 0's length. That doesn't disturb the other cases, since none gets as far as its
        // planes.
        if (c.Keep) s.Map.resize(c.Keep);
        auto head = MapheadOf(s.Maphead);
        // The map header is parsed anew for each case, so this change doesn't carry over to the
        // next.
        if (c.LevelOffset != -2) head->LevelOffsets[0] = c.LevelOffset;
        TLevelLoad load = DecodeMapFile(f.Write("GAMEMAPS", s.Map), head, 0, TMapEncoding::RlewOnly);
        EXPECT_EQ(load.Map, nullptr) << c.What;
        // A refused level leaves its reason in the log only, whereas a missing header, dictionary
        // or file returns a message.
        EXPECT_TRUE(load.Messages.empty()) << c.What;
        std::string log = f.Log();
        EXPECT_NE(log.find(c.Line + "\n"), std::string::npos) << c.What << "\n" << log;
        EXPECT_EQ(log.find("Done."), std::string::npos) << c.What;
        EXPECT_TRUE(f.Dialogs->Shown.empty()) << c.What;
    }
    // A name cut short is only an empty name (and the planes are gone too).
    TFixture f;
    TRawSet s = MakeRawSet(2, 2, {Bytes({8, 1, 2, 3, 4}), {}, {}});
    // Keeps 30 of the 38 header bytes. Width and height are whole, but the 16-byte name breaks off
    // after 8, so even the "RAW" that is still there is not used. Plane 0 would start at 46,
    // behind the new end at 38.
    s.Map.resize(8 + 30);
    auto map = DecodeMapFile(f.Write("GAMEMAPS", s.Map), MapheadOf(s.Maphead), 0, TMapEncoding::RlewOnly).Map;
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Name, "");
    EXPECT_EQ(map->Planes[0], std::vector<uint16_t>(4, 0));
}

TEST(DecodeLevel, FromKeptBytesWithoutAName) {
    TFixture f;
    TMapSetFiles files = BuildMapSet({MakeLevel(5, 4, "Kept")}, kTag, TMapEncoding::Carmack).value();
    // Carmack data needs no dictionary, hence the null; the empty name only shows up between the
    // quotes in the log.
    auto map = DecodeMapBytes(files.Gamemaps, MapheadOf(files.Maphead), 0, TMapEncoding::Carmack, nullptr, "").Map;
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Planes[1], MakeLevel(5, 4, "").Planes[1]);
    EXPECT_NE(f.Log().find("Reading map entry 0 from \"\"...\n"), std::string::npos);
}

// Every bit of a small set flipped, and the file cut at every length: each
// load ends with a level or null, inside the buffers (the sanitizers watch).
TEST(DecodeLevel, SurvivesDamageAnywhere) {
    std::vector<std::optional<TLevel>> levels = {MakeLevel(6, 5, "Dmg")};
    for (TMapEncoding enc : {TMapEncoding::Carmack, TMapEncoding::RlewOnly, TMapEncoding::Huffman}) {
        TFixture f;
        TMapSetFiles files = BuildMapSet(levels, kTag, enc).value();
        // Only the map bytes get damaged; map header and dictionary stay whole, so decoding always
        // starts at the same offset.
        auto head = MapheadOf(files.Maphead);
        auto dict = std::make_shared<THuffTree>();
        // The other encodings keep the default tree.
        if (enc == TMapEncoding::Huffman) *dict = *LoadHuffTree(f.Write("MAPDICT", files.Mapdict)).value();
        auto load = [&](const std::vector<uint8_t>& bytes) { return DecodeMapBytes(bytes, head, 0, enc, dict).Map; };
        for (size_t bit = 0; bit < files.Gamemaps.size() * 8; ++bit) {
            auto bytes = files.Gamemaps;
            bytes[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            if (auto map = load(bytes)) {
                // A flipped bit may change width or height and still give a plausible level, so
                // the planes are measured against the decoded size, not the original 6 x 5.
                for (const auto& plane : map->Planes) ASSERT_EQ(plane.size(), size_t{map->Width} * map->Height);
            }
        }
        // Starts with an empty file and ends one byte short of the whole one.
        for (size_t len = 0; len < files.Gamemaps.size(); ++len) {
            auto cut = files.Gamemaps;
            cut.resize(len);
            // The result is ignored on purpose, as both a level and null are acceptable; what
            // counts is that the call returns.
            load(cut);
        }
    }
}
