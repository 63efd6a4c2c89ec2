#include <gtest/gtest.h>

#include <algorithm>

#include "candidates/dictionary_check.h"
#include "candidates/game_section.h"
#include "candidates/graph_head_check.h"
#include "candidates/maphead_check.h"
#include "candidates/working_set.h"
#include "config/ini.h"
#include "exe/lzexe.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes UnpackedKeen4() {
    StreamPtr s = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
    Bytes b(static_cast<size_t>(s->Size()));
    s->Seek(0);
    s->Read(b.data(), static_cast<int64_t>(b.size()));
    return b;
}

struct Keen4 {
    Bytes exe = UnpackedKeen4();
    Bytes archive = ReadFileBytes(DataPath("keen4/EGAGRAPH.CK4"));
    Bytes maps = ReadFileBytes(DataPath("keen4/GAMEMAPS.CK4"));
    Bytes audio = ReadFileBytes(DataPath("keen4/AUDIO.CK4"));
};

const Keen4& Game() {
    static Keen4 k;
    return k;
}

// What the scan of the unpacked executable reports.
ScanCandidates ScanReport() {
    ScanCandidates c;
    c.GraphHeads = {{147072, 14256, 3}};
    c.Mapheads = {161328};
    c.Dictionaries = {230134, 231158};
    c.AudioHeads = {{146416, 652}};
    return c;
}

ScanInputs Inputs(const ScanCandidates& c) {
    ScanInputs in;
    in.Exe = Game().exe;
    in.Archive = Game().archive;
    in.MapFile = Game().maps;
    in.AudioArchive = Game().audio;
    in.Candidates = c;
    in.Layout = VideoLayout::EGA;
    return in;
}

TEST(Keen4Candidates, TheRealDictionaryDecodesAndTheFalseOneDoesNot) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    const Keen4& k = Game();
    TEGAHEADPtr head = LoadGraphHeadCandidate(k.exe, {147072, 14256, 3});
    ASSERT_NE(head, nullptr);
    const THuffTree real = ReadHuffTree(k.exe, 231158).value(), fake = ReadHuffTree(k.exe, 230134).value();
    CandidateVerdict good = CheckDictionaryCandidate(real, head, k.archive);
    CandidateVerdict bad = CheckDictionaryCandidate(fake, head, k.archive);
    EXPECT_TRUE(good.Valid) << good.Reason;
    EXPECT_FALSE(bad.Valid) << bad.Reason;
    EXPECT_FALSE(bad.Reason.empty());
}

TEST(Keen4Candidates, MapheadDecodesEveryLevel) {
    QUILL_NEEDS_DATA("keen4", "exe");
    CandidateVerdict v = CheckMapheadCandidate(Game().exe, 161328, Game().maps, true);
    EXPECT_TRUE(v.Valid) << v.Reason;
    EXPECT_EQ(v.Score, 20);
    EXPECT_EQ(v.Reason, "20 of 20 levels decode without a warning");
}

TEST(Keen4Candidates, GraphicsHeaderEndsAtTheArchiveSize) {
    QUILL_NEEDS_DATA("keen4", "exe");
    CandidateVerdict v = CheckGraphHeadCandidate(Game().exe, {147072, 14256, 3}, 520581);
    EXPECT_TRUE(v.Valid) << v.Reason;
    EXPECT_EQ(v.Score, 4751);
    EXPECT_FALSE(CheckGraphHeadCandidate(Game().exe, {147072, 14256, 3}, 520580).Valid);
    EXPECT_FALSE(CheckGraphHeadCandidate(Game().exe, {147072, 14256, 4}, 520581).Valid);
}

TEST(Keen4Candidates, TheWorkingSetIsTheShippedSection) {
    QUILL_NEEDS_DATA("keen4", "exe");
    WorkingSetResult r = FindWorkingSet(Inputs(ScanReport()));
    ASSERT_TRUE(r.Game.has_value());
    TIniParser shipped;
    shipped.LoadIniFile(Source(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"), true);
    TIniParser found;
    found.Init();
    for (const auto& [key, value] : FoundGameKeys(*r.Game, "KEEN4E.EXE")) found.SetString("S", key, value);
    // Every position, size and layout value of the shipped section, the
    // audio header's and dictionary's among them; only the name, the (empty)
    // sprite section and the audio layout, which the chunks tell, differ,
    // and how the game is played and its limits, which no scan can know.
    const auto& keys = shipped.SectionMap->at("KEEN4E_V14");
    size_t layoutKeys = 0;
    for (const auto& [key, value] : keys) {
        if (key == "NAME" || key == "SPRITE_SECTION") continue;
        if (key.starts_with("AUDIO_") || key.starts_with("PLAY_") || key.starts_with("LIMIT_") || key == "EXECUTABLE") {
            ++layoutKeys;
            continue;
        }
        EXPECT_EQ(found.GetString("S", key, "(missing)"), value) << key;
    }
    EXPECT_EQ(found.SectionMap->at("S").size(), keys.size() - 1 - layoutKeys);
    const std::vector<std::string> expected = {
        "Trying the candidates the scan found:",
        "  MAPHEAD at 161328: 20 of 20 levels decode without a warning.",
        "  3-byte xGAHEAD at 147072 (14256 bytes): 4751 chunks in order, ending at the archive's size.",
        "  DICT at 230134 with the xGAHEAD at 147072: refused, chunk 0 does not expand to the length it states.",
        "  DICT at 231158 with the xGAHEAD at 147072: 8 chunks expand to their stated lengths; chunk 0 holds 115 "
        "picture sizes.",
        "  xGAHEAD 147072, DICT 231158, MAPHEAD 161328: works: 1296 unmasked and 2916 masked 16x16 tiles, TileInfo at "
        "161730 (20088 bytes).",
        "Exactly one combination works.",
        "  audio header at 146416 (652 bytes): 162 chunks laying the audio archive end to end.",
        "  DICT at 230134 with the audio header at 146416: 8 chunks expand to their stated lengths in their stored "
        "bytes.",
        "  DICT at 231158 with the audio header at 146416: refused, chunk 0 does not expand to the length it states in "
        "its stored bytes.",
        "Exactly one audio header and dictionary work."};
    EXPECT_EQ(r.Lines, expected);
    // The copies at those places are the game's external files.
    auto range = [&](const ExeRange& at) {
        return Bytes(Game().exe.begin() + at.Pos, Game().exe.begin() + at.Pos + at.Size);
    };
    EXPECT_TRUE(range(r.Game->AudioHead) == ReadFileBytes(DataPath("keen4-files/AUDIOHHD.CK4")));
    EXPECT_TRUE(range(r.Game->AudioDict) == ReadFileBytes(DataPath("keen4-files/AUDIODCT.CK4")));
}

// Candidates that cannot be the game's data: each refused with its reason,
// and no combination is chosen.
TEST(Keen4Candidates, DamagedCandidatesAreRefused) {
    QUILL_NEEDS_DATA("keen4", "exe");
    Bytes exe = Game().exe;
    Bytes wrongTag = exe;
    wrongTag[161328] = 0xCE;  // levels RLEW-coded with another tag no longer expand
    Bytes levelOutside = exe;
    levelOutside[161328 + 2 + 3] = 0x7F;  // level 0 far past the map file
    Bytes brokenLink = exe;
    brokenLink[231158 + 4 * 254 + 1] = 0x02;  // the root's first link past every node
    Bytes headOrder = exe;
    headOrder[147072 + 3 * 10 + 2] = 0x7F;  // entry 10 beyond all that follow
    struct Case {
        const char* name;
        const Bytes* bytes;
        std::string line;
    } cases[] = {
        {"wrong tag", &wrongTag, "  MAPHEAD at 161328: refused, no level decodes without a warning."},
        {"level outside", &levelOutside,
         "  MAPHEAD at 161328: refused, level 0: its header lies outside the map file."},
        {"dictionary link", &brokenLink,
         "  DICT at 231158 with the xGAHEAD at 147072: refused, node 254 links to 512, which is neither a leaf nor a "
         "node."},
        {"header order", &headOrder,
         "  3-byte xGAHEAD at 147072 (14256 bytes): refused, entry 11 lies before the one preceding it."},
    };
    for (const Case& c : cases) {
        ScanInputs in = Inputs(ScanReport());
        in.Exe = *c.bytes;
        WorkingSetResult r = FindWorkingSet(in);
        EXPECT_FALSE(r.Game.has_value()) << c.name;
        EXPECT_NE(std::find(r.Lines.begin(), r.Lines.end(), c.line), r.Lines.end()) << c.name << "\n" << ::testing::PrintToString(r.Lines);
        EXPECT_EQ(r.Lines.back(), "No combination works.") << c.name;
    }
}

// Audio candidates that are not the game's: each refused with its reason,
// and the game is found all the same, without the audio keys.
TEST(Keen4Candidates, DamagedAudioCandidatesLeaveTheGameWithoutSound) {
    Bytes exe = Game().exe;
    Bytes lastEntry = exe;
    lastEntry[146416 + 648] ^= 1;  // the end is no longer the archive's size
    Bytes code = exe;
    // The root's two links swapped: a tree of the same shape, another code
    // (which chunk 0 happens to fit: the later chunks tell).
    std::swap_ranges(code.begin() + 230134 + 4 * 254, code.begin() + 230134 + 4 * 254 + 2,
                     code.begin() + 230134 + 4 * 254 + 2);
    Bytes wrongStart = exe;
    wrongStart[146416] = 1;
    struct Case {
        const char* name;
        const Bytes* bytes;
        std::string line;
    } cases[] = {
        {"last entry", &lastEntry,
         "  audio header at 146416 (652 bytes): refused, its last entry is not the audio archive's size."},
        {"first entry", &wrongStart, "  audio header at 146416 (652 bytes): refused, its first chunk does not start at 0."},
        {"dictionary", &code,
         "  DICT at 230134 with the audio header at 146416: refused, chunk 1 does not expand to the length it states "
         "in its stored bytes."},
    };
    for (const Case& c : cases) {
        ScanInputs in = Inputs(ScanReport());
        in.Exe = *c.bytes;
        WorkingSetResult r = FindWorkingSet(in);
        ASSERT_TRUE(r.Game.has_value()) << c.name;
        EXPECT_EQ(r.Game->AudioHead.Size, 0) << c.name;
        EXPECT_EQ(r.Game->AudioDict.Size, 0) << c.name;
        EXPECT_NE(std::find(r.Lines.begin(), r.Lines.end(), c.line), r.Lines.end())
            << c.name << "\n" << ::testing::PrintToString(r.Lines);
        EXPECT_EQ(r.Lines.back(), "No audio header works; the game is found without its sound.") << c.name;
        const IniKeys keys = FoundGameKeys(*r.Game, "KEEN4E.EXE");
        EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const auto& k) { return k.first.starts_with("audio"); }), 0)
            << c.name;
    }
}

// Two map headers that decode equally well leave the choice open.
TEST(Keen4Candidates, TwoEqualMapheadsChooseNothing) {
    QUILL_NEEDS_DATA("keen4", "exe");
    Bytes exe = Game().exe;
    const size_t copyAt = 120000;
    std::copy(exe.begin() + 161328, exe.begin() + 161328 + 402, exe.begin() + copyAt);
    ScanCandidates c = ScanReport();
    c.Mapheads.push_back(copyAt);
    ScanInputs in = Inputs(c);
    in.Exe = exe;
    WorkingSetResult r = FindWorkingSet(in);
    EXPECT_FALSE(r.Game.has_value());
    EXPECT_EQ(r.Lines.back(), "2 combinations work equally well; none is chosen.");
}

}  // namespace
