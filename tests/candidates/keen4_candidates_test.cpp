/*
 * Checks how the places a scan reports in the unpacked Keen 4 executable are tried against the
 * game's archives, and how the ones that fit are joined into a single working set. The game's
 * bytes are loaded once and shared, and a fixed scan report stands for the scan itself. Some tests
 * call the check of one kind of candidate directly; the others run the whole search and compare
 * the lines it reports. Tests of damage alter a copy of the executable and hand it over in place
 * of the shared one, with the reported positions unchanged.
 */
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

using TBytes = std::vector<uint8_t>;

// The positions used in these tests count from the start of this unpacked image, not of the file
// on disk. The stream is rewound first, so that the read does not depend on where opening left it.
TBytes UnpackedKeen4() {
    TStreamPtr s = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
    TBytes b(static_cast<size_t>(s->Size()));
    s->Seek(0);
    s->Read(b.data(), static_cast<int64_t>(b.size()));
    return b;
}

struct TKeen4 {
    TBytes Exe = UnpackedKeen4();
    TBytes Archive = ReadFileBytes(DataPath("keen4/EGAGRAPH.CK4"));
    TBytes Maps = ReadFileBytes(DataPath("keen4/GAMEMAPS.CK4"));
    TBytes Audio = ReadFileBytes(DataPath("keen4/AUDIO.CK4"));
};

// The static is built at the first call and not at program start, so the files are opened only
// once a test asks for them. It is handed out const because the tests share it.
const TKeen4& Game() {
    static TKeen4 k;
    return k;
}

// What the scan of the unpacked executable reports.
TScanCandidates ScanReport() {
    // A graphics header is given as position, size and bytes per entry, an audio header as
    // position and size. The pieces lie close together: 147072 + 14256 = 161328, where the map
    // header starts. Of the two dictionaries, 230134 belongs to the audio and 231158 to the
    // graphics.
    TScanCandidates c;
    c.GraphHeads = {{147072, 14256, 3}};
    c.Mapheads = {161328};
    c.Dictionaries = {230134, 231158};
    c.AudioHeads = {{146416, 652}};
    return c;
}

// The archives are always the real ones. A test that needs a damaged executable replaces Exe
// afterwards, so only the executable differs from the working case.
TScanInputs Inputs(const TScanCandidates& c) {
    TScanInputs in;
    in.Exe = Game().Exe;
    in.Archive = Game().Archive;
    in.MapFile = Game().Maps;
    in.AudioArchive = Game().Audio;
    in.Candidates = c;
    in.Layout = TVideoLayout::EGA;
    return in;
}

TEST(Keen4Candidates, TheRealDictionaryDecodesAndTheFalseOneDoesNot) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    const TKeen4& k = Game();
    TEGAHEADPtr head = LoadGraphHeadCandidate(k.Exe, {147072, 14256, 3});
    ASSERT_NE(head, nullptr);
    // Both places hold a tree that can be read, so reading alone does not tell them apart. The one
    // at 230134 is false only for the graphics; it is the dictionary of the audio archive. What
    // decides is expanding chunks and comparing their lengths.
    const THuffTree real = ReadHuffTree(k.Exe, 231158).value(), fake = ReadHuffTree(k.Exe, 230134).value();
    TCandidateVerdict good = CheckDictionaryCandidate(real, head, k.Archive);
    TCandidateVerdict bad = CheckDictionaryCandidate(fake, head, k.Archive);
    EXPECT_TRUE(good.Valid) << good.Reason;
    EXPECT_FALSE(bad.Valid) << bad.Reason;
    EXPECT_FALSE(bad.Reason.empty());
}

TEST(Keen4Candidates, MapheadDecodesEveryLevel) {
    QUILL_NEEDS_DATA("keen4", "exe");
    TCandidateVerdict v = CheckMapheadCandidate(Game().Exe, 161328, Game().Maps, true);
    EXPECT_TRUE(v.Valid) << v.Reason;
    // The score is the number of levels that decode, and the reason is the text the search later
    // reports after the candidate's position.
    EXPECT_EQ(v.Score, 20);
    EXPECT_EQ(v.Reason, "20 of 20 levels decode without a warning");
}

TEST(Keen4Candidates, GraphicsHeaderEndsAtTheArchiveSize) {
    QUILL_NEEDS_DATA("keen4", "exe");
    // 14256 bytes at 3 an entry are 4752 entries: 4751 chunks, which is the score, and a last
    // entry that must equal the archive's size. One byte less in that size, or entries read 4
    // bytes wide, is enough for a refusal.
    TCandidateVerdict v = CheckGraphHeadCandidate(Game().Exe, {147072, 14256, 3}, 520581);
    EXPECT_TRUE(v.Valid) << v.Reason;
    EXPECT_EQ(v.Score, 4751);
    EXPECT_FALSE(CheckGraphHeadCandidate(Game().Exe, {147072, 14256, 3}, 520580).Valid);
    EXPECT_FALSE(CheckGraphHeadCandidate(Game().Exe, {147072, 14256, 4}, 520581).Valid);
}

TEST(Keen4Candidates, TheWorkingSetIsTheShippedSection) {
    QUILL_NEEDS_DATA("keen4", "exe");
    TWorkingSetResult r = FindWorkingSet(Inputs(ScanReport()));
    ASSERT_TRUE(r.Game.has_value());
    TIniParser shipped;
    shipped.LoadIniFile(TSource(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"), true);
    TIniParser found;
    found.Init();
    // The found keys go through a parser of their own, so that both sides of the comparison are
    // read back by the same INI code.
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
        // The default text makes a key that was not found fail by name, even where the shipped
        // value is empty.
        EXPECT_EQ(found.GetString("S", key, "(missing)"), value) << key;
    }
    // The loop walks the shipped keys alone and would miss a key that was found but is not
    // shipped; the count catches it.
    EXPECT_EQ(found.SectionMap->at("S").size(), keys.size() - 1 - layoutKeys);
    // The whole list is compared, so the order of the trials counts as well as their wording. The
    // numbers hang together: TileInfo follows the 402-byte map header, 161328 + 402 = 161730, and
    // its size is 1296 * 2 + 2916 * 6 = 20088 bytes. The audio header's 652 bytes are 163 entries
    // of 4, one more than its 162 chunks.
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
    auto range = [&](const TExeRange& at) {
        return TBytes(Game().Exe.begin() + at.Pos, Game().Exe.begin() + at.Pos + at.Size);
    };
    EXPECT_TRUE(range(r.Game->AudioHead) == ReadFileBytes(DataPath("keen4-files/AUDIOHHD.CK4")));
    EXPECT_TRUE(range(r.Game->AudioDict) == ReadFileBytes(DataPath("keen4-files/AUDIODCT.CK4")));
}

// Candidates that cannot be the game's data: each refused with its reason,
// and no combination is chosen.
TEST(Keen4Candidates, DamagedCandidatesAreRefused) {
    QUILL_NEEDS_DATA("keen4", "exe");
    // Each case changes one byte in its own copy, so a refusal can be laid to that byte and the
    // shared image stays whole for the other tests.
    TBytes exe = Game().Exe;
    TBytes wrongTag = exe;
    wrongTag[161328] = 0xCE;  // levels RLEW-coded with another tag no longer expand
    // The map header is a 2-byte tag and then 4-byte offsets, low byte first; + 2 + 3 is the
    // highest byte of level 0's offset, which becomes more than 2 billion.
    TBytes levelOutside = exe;
    levelOutside[161328 + 2 + 3] = 0x7F;  // level 0 far past the map file
    // A node is two links of 2 bytes, and the root is node 254. The byte at + 1 is the high half
    // of its first link, which becomes 0x0200 = 512. Links below 256 are leaves and 256 to 510 are
    // the 255 nodes, so 512 is just outside.
    TBytes brokenLink = exe;
    brokenLink[231158 + 4 * 254 + 1] = 0x02;  // the root's first link past every node
    // The third byte of a 3-byte entry is its highest, so entry 10 becomes at least 0x7F0000. The
    // order is checked between neighbours, which is why the report names entry 11 and not the one
    // changed.
    TBytes headOrder = exe;
    headOrder[147072 + 3 * 10 + 2] = 0x7F;  // entry 10 beyond all that follow
    struct TCase {
        const char* name;
        const TBytes* Bytes;
        std::string Line;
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
    for (const TCase& c : cases) {
        TScanInputs in = Inputs(ScanReport());
        in.Exe = *c.Bytes;
        TWorkingSetResult r = FindWorkingSet(in);
        EXPECT_FALSE(r.Game.has_value()) << c.name;
        EXPECT_NE(std::find(r.Lines.begin(), r.Lines.end(), c.Line), r.Lines.end())
            << c.name << "\n"
            << ::testing::PrintToString(r.Lines);
        // With the real dictionary refused, the one at 230134 cannot take its place, as it does
        // not fit the graphics.
        EXPECT_EQ(r.Lines.back(), "No combination works.") << c.name;
    }
}

// Audio candidates that are not the game's: each refused with its reason,
// and the game is found all the same, without the audio keys.
TEST(Keen4Candidates, DamagedAudioCandidatesLeaveTheGameWithoutSound) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    TBytes exe = Game().Exe;
    // Offset 648 is entry 162 of 4 bytes, the last of the 163; flipping its lowest bit moves the
    // stated end by one byte.
    TBytes lastEntry = exe;
    lastEntry[146416 + 648] ^= 1;  // the end is no longer the archive's size
    // The root stands 4 * 254 = 1016 bytes into the dictionary. With its links exchanged, the
    // first bit of every code means the opposite.
    TBytes code = exe;
    // The root's two links swapped: a tree of the same shape, another code
    // (which chunk 0 happens to fit: the later chunks tell).
    std::swap_ranges(code.begin() + 230134 + 4 * 254, code.begin() + 230134 + 4 * 254 + 2,
                     code.begin() + 230134 + 4 * 254 + 2);
    TBytes wrongStart = exe;
    wrongStart[146416] = 1;
    struct TCase {
        const char* name;
        const TBytes* Bytes;
        std::string Line;
    } cases[] = {
        {"last entry", &lastEntry,
         "  audio header at 146416 (652 bytes): refused, its last entry is not the audio archive's size."},
        {"first entry", &wrongStart,
         "  audio header at 146416 (652 bytes): refused, its first chunk does not start at 0."},
        {"dictionary", &code,
         "  DICT at 230134 with the audio header at 146416: refused, chunk 1 does not expand to the length it states "
         "in its stored bytes."},
    };
    for (const TCase& c : cases) {
        TScanInputs in = Inputs(ScanReport());
        in.Exe = *c.Bytes;
        TWorkingSetResult r = FindWorkingSet(in);
        // The graphics and maps are settled without the audio, so damage to the audio candidates
        // must not cost the game. A size of 0 marks the audio parts as not found.
        ASSERT_TRUE(r.Game.has_value()) << c.name;
        EXPECT_EQ(r.Game->AudioHead.Size, 0) << c.name;
        EXPECT_EQ(r.Game->AudioDict.Size, 0) << c.name;
        EXPECT_NE(std::find(r.Lines.begin(), r.Lines.end(), c.Line), r.Lines.end())
            << c.name << "\n"
            << ::testing::PrintToString(r.Lines);
        EXPECT_EQ(r.Lines.back(), "No audio header works; the game is found without its sound.") << c.name;
        const TIniKeys keys = FoundGameKeys(*r.Game, "KEEN4E.EXE");
        EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const auto& k) { return k.first.starts_with("audio"); }),
                  0)
            << c.name;
    }
}

// Two map headers that decode equally well leave the choice open.
TEST(Keen4Candidates, TwoEqualMapheadsChooseNothing) {
    QUILL_NEEDS_DATA("keen4", "exe");
    TBytes exe = Game().Exe;
    // The copy takes the tag and 100 offsets, 2 + 100 * 4 = 402 bytes, and ends at 120402, well
    // before the first reported candidate at 146416, so it overwrites none of them.
    const size_t copyAt = 120000;
    std::copy(exe.begin() + 161328, exe.begin() + 161328 + 402, exe.begin() + copyAt);
    TScanCandidates c = ScanReport();
    c.Mapheads.push_back(copyAt);
    TScanInputs in = Inputs(c);
    in.Exe = exe;
    TWorkingSetResult r = FindWorkingSet(in);
    EXPECT_FALSE(r.Game.has_value());
    // Each of the two map headers works with the same graphics header and dictionary, which makes
    // two combinations. A tie is left open, not settled by which candidate came first.
    EXPECT_EQ(r.Lines.back(), "2 combinations work equally well; none is chosen.");
}

}  // namespace
