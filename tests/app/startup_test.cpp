/*
 * Drives the viewer's start-up end to end in throwaway game folders and compares its decisions
 * with what each folder should lead to. A test fills a TGameDir and hands RunStartupIn the command
 * line, scripted dialog answers and configuration text; it then reads the log, the dialog lines,
 * the HandedOver flag and the resulting state. Longer outcomes are compared as whole reports with
 * files under expected/. Some tests call the parts directly: palette sections, tile layout
 * defaults and the listing of executables. Tests on real game files name the data sets they need
 * first.
 */
#include <gtest/gtest.h>

#include "game/executables.h"
#include "game/kind_assembly.h"
#include "app/startup.h"
#include "game/game_audio.h"
#include <filesystem>
#include <map>

#include "platform/fs.h"
#include "graph_builders.h"
#include "startup_test_support.h"

namespace {
const std::string kExpected = std::string(QUILLMAP_TEST_DIR) + "/expected/";
// Stands in for argv[0], so an argument list of size 2 means one real argument.
const std::string kProgram = "quillmap";

// Copies by the string's length, so an embedded zero byte survives; the header case that ends in a
// zero byte depends on this.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Compares the whole report with a stored file; an empty difference means they are equal. Pass
// sortPrefix when the report holds lines whose order follows the directory listing, since a file
// system promises no order; those lines are sorted by SortLineRuns before the comparison.
void ExpectReport(const TStartupRun& run, const std::string& file, const std::string& sortPrefix = "") {
    std::string report = run.Report();
    if (!sortPrefix.empty()) report = SortLineRuns(report, sortPrefix);
    EXPECT_EQ(DiffWithExpectedFile(report, kExpected + file), "");
}

// With no path on the command line the requester is the first thing to happen. Cancelling it must
// end the start-up before anything reaches the log.
TEST(Startup, CancelledMapRequesterEndsWithoutALog) {
    TGameDir dir;
    TStartupRun run = RunStartupIn(dir, {kProgram}, {"cancel"}, "");
    EXPECT_FALSE(run.HandedOver);
    EXPECT_EQ(run.Log, "");
    EXPECT_EQ(run.Dialogs, "file [KESTREL Level Viewer v1.0] Open a GAMEMAPS or MAPTEMP file ... -> cancel\n");
}

TEST(Startup, CommandLineNeedsExactlyOneExistingFile) {
    TGameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "TED5v1.0");
    const std::string map = dir / "GAMEMAPS.CK4";
    // No argument, a folder instead of a file, a name that doesn't exist, and two arguments even
    // though both name an existing file.
    const std::vector<std::vector<std::string>> askCases = {
        {kProgram}, {kProgram, dir.path()}, {kProgram, dir / "MISSING.CK4"}, {kProgram, map, map}};
    // Each set of arguments gets its own run, and the single scripted answer cancels the requester
    // it should lead to.
    for (const auto& args : askCases) {
        TStartupRun run = RunStartupIn(dir, args, {"cancel"}, "");
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test: the requester must be the first dialog.
        EXPECT_EQ(run.Dialogs.rfind("file ", 0), 0u) << args.size();
        // One argument that names no file is said in the requester's title and the log.
        if (args.size() == 2) {
            // Holds for the folder as well as for the missing name: a folder counts as a map file
            // that was not found.
            EXPECT_NE(run.Dialogs.find(" was not found) -> cancel"), std::string::npos) << run.Dialogs;
            EXPECT_NE(run.Log.find("The map file \"<dir>"), std::string::npos) << run.Log;
        } else {
            // No argument and two arguments leave no log at all, because there is no single name
            // to report as missing.
            EXPECT_EQ(run.Log, "");
        }
    }
    // The one accepted form. The two line feeds in the search text require an empty line before
    // the GAMEMAPS line.
    TStartupRun run = RunStartupIn(dir, {kProgram, map}, {}, "");
    EXPECT_NE(run.Log.find("\n\nGAMEMAPS file is \"<dir>/GAMEMAPS.CK4\"\n"), std::string::npos) << run.Log;
}

TEST(Startup, HeaderTest) {
    // Asks tells whether the start-up must question the header before it goes on.
    struct TCase {
        std::string Header;
        bool Asks;
    };
    // The first eight bytes decide, in any case: "TED5v1.0rest" passes and "TED5V1.1" doesn't. The
    // last byte of the TOM tag must be a space, not a zero. That case gives its length of 8
    // explicitly, since the string would otherwise end before the zero and test a seven-byte file
    // instead.
    const TCase cases[] = {
        {"TED5v1.0rest", false},
        {"ted5v1.0", false},
        {"TOMV1.0 ", false},
        {"tomv1.0 ", false},
        {std::string("TOMV1.0\0", 8), true},
        {"TED5V1.1", true},
        {"TED", true},
        {"", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Header);
        TGameDir dir;
        dir.Write("GAMEMAPS.CK4", Bytes(c.Header));
        TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
        // Compares two truth values, so a question that is missing fails the test just as one too
        // many does.
        EXPECT_EQ(run.Dialogs.rfind("confirm ", 0) == 0, c.Asks) << run.Dialogs;
    }
}

// A graphics file of the same suffix is present, so the outcome can't be put down to missing
// graphics.
TEST(Startup, NotTed5HeaderCancelled) {
    TGameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "NOTAMAPFILE");
    dir.WriteText("EGAGRAPH.CK4", "x");
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, ""), "not_ted5_cancel.txt");
}

// Four bytes can't hold an eight-byte tag. The short read has to lead to the same question as a
// wrong tag, and answering ok carries the start-up past it.
TEST(Startup, ShortMapFileCountsAsAMismatchedHeader) {
    TGameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "TED5");
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"}, ""), "short_map_file.txt");
}

// The only graphics file has the suffix .CK5, so it must not be taken for the .CK4 map.
TEST(Startup, NoGraphicsOfTheMapSuffix) {
    TGameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "TED5v1.0");
    dir.WriteText("CGAGRAPH.CK5", "x");
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {}, ""), "no_graphics.txt");
}

// Checks what is worked out from file names alone. HandedOver is not tested, because these folders
// hold no header files.
TEST(Startup, DiscoveryFields) {
    struct TCase {
        const char* Map;
        std::vector<const char*> Others;
        const char* Suffix;
        bool MapTemp;
        // A bit set of the graphics archives found: 1 for CGA, 2 for EGA, 4 for VGA. All three
        // together give 7.
        uint8_t Kinds;
    };
    // The suffix comes out in upper case whatever the file uses. KDREAMS.MAP is special: its
    // suffix becomes .KDR, and either kdreams.ega or EGAGRAPH.MAP counts as its EGA archive. A map
    // file without an extension gets a lone dot.
    const TCase cases[] = {
        {"GAMEMAPS.CK4", {"EGAGRAPH.CK4"}, ".CK4", false, 2},
        {"maptemp.wl1", {"vgagraph.wl1"}, ".WL1", true, 4},
        {"GAMEMAPS.WL1", {"VGAGRAPH.WL1", "EGAGRAPH.WL1", "cgagraph.Wl1"}, ".WL1", false, 7},
        {"KDREAMS.MAP", {"kdreams.ega"}, ".KDR", false, 2},
        {"KDREAMS.MAP", {"EGAGRAPH.MAP"}, ".KDR", false, 2},
        {"GAMEMAPS", {"EGAGRAPH"}, ".", false, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Map);
        TGameDir dir;
        dir.WriteText(c.Map, "TED5v1.0");
        for (const char* other : c.Others) dir.WriteText(other, "x");
        // The section is written in capitals here but looked up below as "sprites", so this also
        // relies on section names ignoring case.
        dir.WriteText("sprites.ini", "[SPRITES]\nmax_object = 1\n");
        TStartupRun run = RunStartupIn(dir, {kProgram, dir / c.Map}, {}, "");
        EXPECT_EQ(run.state.Game.Suffix, c.Suffix);
        // MapDir keeps its closing slash, so a file name can be appended to it directly.
        EXPECT_EQ(run.state.Game.MapDir, dir.path() + "/");
        EXPECT_EQ(run.state.Game.IsMapTemp, c.MapTemp);
        EXPECT_EQ(run.state.Game.GraphKinds, c.Kinds);
        ASSERT_TRUE(run.state.Game.SpriteIni);
        EXPECT_EQ(run.state.Game.SpriteSection, "sprites");
        EXPECT_EQ(run.state.Game.SpriteIni->GetInt(run.state.Game.SpriteSection, "max_object", -1), 1);
    }
}

// Values that are given replace the defaults. The absent height falls back to 480, and "hz =" with
// nothing after it counts as absent and gives 60. The settings are in the state even though this
// folder has no graphics file.
TEST(Startup, ViewerSettings) {
    TGameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "TED5v1.0");
    TStartupRun run =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {}, "[viewer]\nwidth = 800\nbpp = 32\nhz =\n");
    EXPECT_EQ(run.state.ScreenWidth, 800);
    EXPECT_EQ(run.state.ScreenHeight, 480);
    EXPECT_EQ(run.state.ScreenDepth, 32);
    EXPECT_EQ(run.state.ScreenHz, 60);
}

// A map file and an archive whose companion files are all missing.
void WriteBareGame(TGameDir& dir) {
    dir.WriteText("GAMEMAPS.CK4", "TED5v1.0");
    dir.WriteText("EGAGRAPH.CK4", "x");
}

// Eleven candidates and a text file that must not be among them, none of them known to the empty
// configuration.
TEST(Startup, ElevenExecutables) {
    TGameDir dir;
    WriteBareGame(dir);
    // The letter codes alternate between odd and even: 'A' is 65 and gets .EXE, 'B' is 66 and gets
    // .exe. Both spellings therefore have to be found.
    for (char c = 'A'; c <= 'K'; ++c) dir.WriteText(std::string(1, c) + (c % 2 ? ".EXE" : ".exe"), "MZ");
    dir.WriteText("README.TXT", "not an executable");
    // The attempts follow the directory's order, which can differ between machines, so their lines
    // are sorted before the comparison.
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, ""), "eleven_executables.txt",
                 "Trying \"");
}

TEST(Startup, ExecutableThatMustBeUnpackedByTheUser) {
    TGameDir dir;
    WriteBareGame(dir);
    dir.WriteText("PACKED.EXE", std::string(20, 'p'));
    // Executables are looked up by their size in bytes, in the section for the map's suffix. The
    // file written above has 20 bytes and so meets the key 20, whose value asks the user to unpack
    // it.
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok", "cancel"}, "[E.CK4]\n20 = unpack_me\n"),
                 "unpack_me.txt");
}

TEST(Startup, ExtractionOutsideTheExecutableLeavesSourcesMissing) {
    TGameDir dir;
    WriteBareGame(dir);
    dir.WriteText("GAME.EXE", std::string(600, 'g'));
    // The file has 600 bytes, which selects BROKEN. Each range fails in its own way: xgadict would
    // end at 500 + 1020 = 1520, xgahead begins at -5 although it would end inside the file,
    // maphead has a size but no position, and the tileinfo size is far larger than the file.
    const std::string config =
        "[E.CK4]\n600 = BROKEN\n"
        "[BROKEN]\nname = Broken Game\n"
        "xgadict_pos = 500\nxgadict_siz = 1020\n"  // runs past the end
        "xgahead_pos = -5\nxgahead_siz = 10\n"     // starts before the start
        "maphead_siz = 402\n"                      // no position
        "tileinfo_pos = 0\ntileinfo_siz = 2000000000\n";
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, config);
    ExpectReport(run, "extraction_outside.txt");
    // The title takes the section's name even though none of its ranges could be extracted.
    EXPECT_EQ(run.state.Game.Title, "KESTREL Level Viewer v1.0 - Broken Game");
}

// Keeps two outcomes apart: no palette at all, when the name is empty or the section doesn't
// exist, and a palette with no entries, when the section exists but its count is missing or
// negative.
TEST(Palette, Sections) {
    struct TCase {
        const char* What;
        const char* Ini;
        const char* name;
        bool Present;
        // Colours with the alpha byte on top, held as signed 32-bit values. Constants such as
        // 0xFF0000FF don't fit that type, so the braced lists need the casts to compile.
        std::vector<int32_t> Entries;
    };
    // In the last case the count of 3 decides the size, not the keys present. Entry 0 is 255 and
    // becomes $FF0000FF, entry 1 has no key and becomes opaque black, and entry 2 loses its own
    // top byte: $12345678 turns into $FF345678.
    const TCase cases[] = {
        {"no name", "[EGAPAL]\ncolors = 1\n", "", false, {}},
        {"no section", "[OTHER]\ncolors = 1\n", "EGAPAL", false, {}},
        {"negative count: empty table", "[EGAPAL]\ncolors = -1\n0 = $FFFFFF\n", "EGAPAL", true, {}},
        {"no count: empty table", "[EGAPAL]\n0 = 5\n", "egapal", true, {}},
        {"decimal and hexadecimal, alpha forced, missing entry 0",
         "[EGAPAL]\ncolors = 3\n0 = 255\n2 = $12345678\n",
         "EGAPAL",
         true,
         {static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF000000), static_cast<int32_t>(0xFF345678)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TGameDir dir;
        dir.WriteText("p.ini", c.Ini);
        TIniParser ini;
        ini.LoadIniFile(TSource(dir / "p.ini"), true);
        auto palette = LoadPaletteSection(ini, c.name);
        // Has to stop the test on a mismatch, since the entries can be read only when the palette
        // exists.
        ASSERT_EQ(palette.has_value(), c.Present);
        if (palette) {
            EXPECT_EQ(*palette, c.Entries);
        }
    }
}

TEST(Palette, CountIsCutTo256KeepingEntry255) {
    TIniParser ini;
    // A count of 300 is cut to 256, so 255 is the last index that survives and key 256 is ignored.
    ini.SetIniValue("VGAPAL", "COLORS", "300");
    ini.SetIniValue("VGAPAL", "254", "$00FF00");
    ini.SetIniValue("VGAPAL", "255", "$0000FF");
    ini.SetIniValue("VGAPAL", "256", "$FF0000");
    auto palette = LoadPaletteSection(ini, "VGAPAL");
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->size(), 256u);
    EXPECT_EQ((*palette)[254], static_cast<int32_t>(0xFF00FF00));
    // The last colour must be the blue of entry 255, not the red given for entry 256.
    EXPECT_EQ(palette->back(), static_cast<int32_t>(0xFF0000FF));
}

TEST(GameSection, TileLayoutDefaultsChain) {
    struct TCase {
        const char* What;
        const char* Keys;
        int32_t SpriteInfo;
        // Six counts followed by six starts, both in the order 8, 8 masked, 16, 16 masked, 32, 32
        // masked.
        std::array<uint16_t, 12> Values;
    };
    // A start that isn't given follows from the one before it. The first is sprite_info + 1, so 2
    // gives 3. The 8x8 sets move the next start by one whatever their counts, giving 4 and 5; the
    // later sets move it by their count. With counts 10, 20 and 3 the last starts are 5 + 10 = 15,
    // 15 + 20 = 35 and 35 + 3 = 38. In the final case 65537 is kept as 1 and -1 as 65535, and the
    // start after 65535 wraps to 0.
    const TCase cases[] = {
        {"sprite_info 2, nothing else", "", 2, {0, 0, 0, 0, 0, 0, 3, 4, 5, 5, 5, 5}},
        {"counts move the later starts",
         "tile_16_count = 10\ntile_16M_count = 20\ntile_32_count = 3\n",
         2,
         {0, 0, 10, 20, 3, 0, 3, 4, 5, 15, 35, 38}},
        {"given starts break the chain",
         "tile_8_count = 104\ntile_8M_count = 20\ntile_16_count = 1296\ntile_16M_count = 2916\n"
         "tile_8_start = 521\ntile_16M_start = 1819\n",
         2,
         {104, 20, 1296, 2916, 0, 0, 521, 522, 523, 1819, 4735, 4735}},
        {"values keep their low 16 bits",
         "tile_8_count = 65537\ntile_8_start = -1\n",
         2,
         {1, 0, 0, 0, 0, 0, 65535, 0, 1, 1, 1, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TGameDir dir;
        dir.WriteText("g.ini", std::string("[GAME]\n") + c.Keys);
        TIniParser ini;
        ini.LoadIniFile(TSource(dir / "g.ini"), true);
        EXPECT_EQ(ReadTileLayout(ini, "game", c.SpriteInfo), c.Values);
    }
}

// The name has to end in .exe with the dot: plain "exe", EXE.TXT and A.EXE.BAK are left out.
TEST(Executables, ListingKeepsEveryExeInAnyCase) {
    TGameDir dir;
    for (const char* name : {"GAME.EXE", "setup.exe", "Mixed.ExE", "exe", "EXE.TXT", "A.EXE.BAK"})
        dir.WriteText(name, "");
    TLogCapture capture;
    auto names = ListExecutables(dir.path() + "/");
    // Sorting removes the directory's own order. The comparison is by byte, so capitals come first
    // and setup.exe ends up last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GAME.EXE", "Mixed.ExE", "setup.exe"}));
    // A folder that doesn't exist gives an empty list and a line in the log, not an exception.
    auto none = ListExecutables(dir / "missing/");
    EXPECT_TRUE(none.empty());
    EXPECT_NE(capture.Text().find("D'oh! That directory doesn't exist!"), std::string::npos);
}
}  // namespace

namespace {
TEST(Startup, MissingHeaderPathScansTheExecutables) {
    QUILL_NEEDS_DATA("keen4");
    // Keen 4 as shipped, with a configuration that does not know its executable.
    TGameDir dir;
    CopyKeen4Shipped(dir);
    // The scan finds the game's data; declining to open it ends the start-up.
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok", "cancel"}, "[viewer]\n");
    EXPECT_FALSE(run.HandedOver);
    // Declining the data that the scan found must leave nothing in the user's configuration.
    EXPECT_EQ(run.UserConfig, "");
    ExpectReport(run, "missing_header_scan.txt");
}
}  // namespace

namespace {
// The folder holds no separate header files, so the map header, the graphics tables and TileInfo
// all have to come out of KEEN4E.EXE at the positions in the shipped configuration. The answer ok
// accepts the built-in TileInfo.
TEST(StartupRealData, Keen4AsShippedTakesEverythingFromTheExecutable) {
    QUILL_NEEDS_DATA("keen4");
    TGameDir dir;
    CopyKeen4Shipped(dir);
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"}, ShippedConfig());
    ASSERT_TRUE(run.HandedOver);
    ExpectReport(run, "keen4_shipped.txt");
    EXPECT_EQ(run.state.Game.Title, "KESTREL Level Viewer v1.0 - Commander Keen 4 v1.4 (shareware)");
    ASSERT_TRUE(run.state.Game.TileInfo);
    // One entry for each masked 16x16 tile, the same 2916 that the game's tile layout counts.
    EXPECT_EQ(run.state.Game.TileInfo->TopPlane.size(), 2916u);
    // Compares the two handles, not their contents: the object table is read from the
    // configuration itself, not from a separate SPRITES.INI.
    EXPECT_EQ(run.state.Game.SpriteIni, run.state.Game.Config);
    EXPECT_EQ(run.state.Game.SpriteSection, "KEEN4_OBJECTS");
    EXPECT_EQ(run.state.LevelNumber, 0);
}

TEST(StartupRealData, Keen4FilesWithExternalHeaders) {
    QUILL_NEEDS_DATA("keen4-files");
    TGameDir dir;
    // The null function leaves the file names as they are.
    CopyKeen4Files(dir, nullptr);
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
    ASSERT_TRUE(run.HandedOver);
    ExpectReport(run, "keen4_files.txt");
    // With an empty configuration the game can't be named, so the title stays bare and there is no
    // object table. The cancelled requester leaves TileInfo empty too, and the viewer still
    // starts.
    EXPECT_EQ(run.state.Game.Title, "KESTREL Level Viewer v1.0");
    EXPECT_FALSE(run.state.Game.TileInfo);
    EXPECT_FALSE(run.state.Game.SpriteIni);
}

// A game that names its files otherwise needs its game section and nothing
// else: Keen 4's files under the names of a made-up game load as Keen 4
// (known by their files in the suffix's kind section), the sound included.
TEST(StartupRealData, AGameSectionNamesItsOwnFiles) {
    QUILL_NEEDS_DATA("keen4-files");
    TGameDir dir;
    // Two suffixes are in play: the map, graphics and sound files end in .NG, while the header
    // files end in .NGD. The mixed case of Levels.ng and sounds.ng makes the lookups prove that
    // they ignore case.
    const std::map<std::string, std::string> names = {
        {"GAMEMAPS.CK4", "Levels.ng"},    {"EGAGRAPH.CK4", "PICTURES.NG"},  {"AUDIO.CK4", "sounds.ng"},
        {"EGAHEAD.CK4", "EGAHEAD.NGD"},   {"EGADICT.CK4", "EGADICT.NGD"},   {"MAPHEAD.CK4", "MAPHEAD.NGD"},
        {"GFXINFOE.CK4", "GFXINFOE.NGD"}, {"AUDIOHHD.CK4", "AUDIOHHD.NGD"}, {"AUDIODCT.CK4", "AUDIODCT.NGD"}};
    for (const auto& [from, to] : names) dir.CopyFrom("keen4-files", {from}, [&](const std::string&) { return to; });
    // The added text begins with a line feed so that its first section header starts a line of its
    // own after the shipped configuration. NEWGAME maps the file names, and the key in E.NGD leads
    // from the files to the section KEEN4E_V14.
    const std::string config = ShippedConfig() +
                               "\n[NEWGAME]\nmap_file = LEVELS.NG\nfile_suffix = .NGD\n"
                               "EGAGRAPH_file = PICTURES.NG\nAUDIO_file = SOUNDS.NG\n"
                               "[E.NGD]\nfiles_14256_520581_92C84510 = KEEN4E_V14\n";
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "Levels.ng"}, {"cancel"}, config);
    ASSERT_TRUE(run.HandedOver) << run.Report();
    EXPECT_EQ(run.state.Game.Suffix, ".NGD");
    EXPECT_EQ(run.state.Game.GameSection, "KEEN4E_V14");
    EXPECT_TRUE(FindGameFile(run.state.Game, TCompanion::Graph));
    auto audio = LoadGameAudio(run.state.Game);
    ASSERT_TRUE(audio) << audio.error();
    // The path carries the name as it is spelled on disk, not the capitals of the configuration.
    EXPECT_EQ(FileNameOf(audio->Files.ArchivePath), "sounds.ng");
    ASSERT_TRUE(audio->Layout);
    EXPECT_EQ(audio->Layout->Game, "Commander Keen 4");
    // Without the section the map file's files are not found.
    EXPECT_FALSE(RunStartupIn(dir, {kProgram, dir / "Levels.ng"}, {"cancel"}, ShippedConfig()).HandedOver);
}

TEST(StartupRealData, CompanionFilesInLowerOrMixedCase) {
    QUILL_NEEDS_DATA("keen4-files");
    const std::function<std::string(const std::string&)> renames[] = {
        [](const std::string& n) { return LowerCase(n); },
        [](const std::string& n) {
            // Keeps the first letter and lowers the rest. GAMEMAPS.CK4 has 12 characters, so it is
            // split into "G", seven letters and the last four, giving Gamemaps.ck4. A name needs
            // at least five characters, or the length n.size() - 5 would wrap around.
            return n.substr(0, 1) + LowerCase(n.substr(1, n.size() - 5)) + LowerCase(n.substr(n.size() - 4));
        },
    };
    TGameDir reference;
    CopyKeen4Files(reference, nullptr);
    // The run with the original names is the yardstick, so this test needs no stored file.
    const std::string expected =
        RunStartupIn(reference, {kProgram, reference / "GAMEMAPS.CK4"}, {"cancel"}, "").Report();
    for (const auto& rename : renames) {
        TGameDir dir;
        CopyKeen4Files(dir, rename);
        // The two runs use different folders, but the log writes the folder as <dir>. The reports
        // can therefore be equal, and they must be, whatever the case of the files.
        EXPECT_EQ(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, "").Report(), expected);
    }
}

TEST(StartupRealData, KeenDreamsUsesTheKdrSuffixAndTheMapDictionary) {
    QUILL_NEEDS_DATA("kdreams");
    TGameDir dir;
    CopyKeenDreams(dir);
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "KDREAMS.MAP"}, {"ok"}, "");
    ASSERT_TRUE(run.HandedOver);
    ExpectReport(run, "kdreams.txt");
    // The suffix for the companion files is not the map file's own .MAP.
    EXPECT_EQ(run.state.Game.Suffix, ".KDR");
    EXPECT_TRUE(run.state.Game.MapDict);
    ASSERT_TRUE(run.state.Game.Graphics);
    EXPECT_TRUE(run.state.Game.Graphics->Archive().HasBytes());
    // No GFXINFO: the TileInfo of the map header is read by the layout found in the archive.
    ASSERT_TRUE(run.state.Game.TileInfo);
    EXPECT_EQ(run.state.Game.TileInfo->Lead, 100);
    EXPECT_EQ(run.Dialogs,
              "confirm [KESTREL Level Viewer v1.0] Do you wish to use the built-in TileInfo data? -> ok\n");
}

// The games without a layout file whose map header brings TileInfo are asked
// about it, and only about it: refused, no TileInfo file is asked for.
TEST(StartupRealData, TileInfoOfGamesWithoutALayoutFile) {
    QUILL_NEEDS_DATA("kdreams", "cat3d");
    struct TCase {
        const char* Set;
        std::vector<std::string> Files;
        const char* Map;
        TTileInfoLayout Layout;
        // Expected numbers of entries in UnmaskedAnimation and TopPlane. A layout that holds
        // animation alone has no masked part, hence the 0 for cat3d.
        size_t Unmasked, Masked;
    };
    const TCase cases[] = {
        {"kdreams",
         {"KDREAMS.MAP", "MAPHEAD.KDR", "MAPDICT.KDR", "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"},
         "KDREAMS.MAP",
         TTileInfoLayout::Keen,
         1440,
         1206},
        {"cat3d",
         {"GAMEMAPS.C3D", "MAPHEAD.C3D", "EGAGRAPH.C3D", "EGAHEAD.C3D", "EGADICT.C3D"},
         "GAMEMAPS.C3D",
         TTileInfoLayout::AnimationOnly,
         216,
         0},
    };
    const std::string question = "] Do you wish to use the built-in TileInfo data? -> ";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Set);
        // Both answers start from a fresh folder, so the second run can't pick up anything from
        // the first.
        for (const char* answer : {"ok", "cancel"}) {
            TGameDir dir;
            dir.CopyFrom(c.Set, c.Files);
            TStartupRun run = RunStartupIn(dir, {kProgram, dir / c.Map}, {answer}, ShippedConfig());
            // Refusing TileInfo must not stop the viewer from starting.
            ASSERT_TRUE(run.HandedOver);
            // The one dialog (its title names the game when it is known).
            EXPECT_TRUE(run.Dialogs.starts_with("confirm [")) << run.Dialogs;
            EXPECT_TRUE(run.Dialogs.ends_with(question + answer + "\n")) << run.Dialogs;
            // Each dialog takes one line, so one line feed means one dialog: a refusal brings no
            // requester for a TileInfo file after it.
            EXPECT_EQ(std::count(run.Dialogs.begin(), run.Dialogs.end(), '\n'), 1) << run.Dialogs;
            if (std::string(answer) == "cancel") {
                EXPECT_FALSE(run.state.Game.TileInfo);
                continue;
            }
            ASSERT_TRUE(run.state.Game.TileInfo);
            EXPECT_EQ(run.state.Game.TileInfo->Layout, c.Layout);
            EXPECT_EQ(run.state.Game.TileInfo->UnmaskedAnimation.size(), c.Unmasked);
            EXPECT_EQ(run.state.Game.TileInfo->TopPlane.size(), c.Masked);
        }
    }
}

// The shipped configuration knows Keen 4 by its executable and by its files,
// and Keen Dreams and Catacomb 3-D by their files: each way names the game,
// its object table and the plane its foreground tiles come from (Catacomb
// 3-D's plane 1 is unused: none).
TEST(StartupRealData, KnownGamesWhicheverWayTheirHeadersWereFound) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "cat3d");
    struct TCase {
        const char* Set;
        std::vector<std::string> Files;
        std::vector<std::string> Answers;
        const char* name;
        const char* SpriteSection;
        // The plane number expected for the foreground role, or -1 when no plane has it.
        int32_t ForegroundPlane;
    };
    const std::vector<std::string> keen4Files = {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "EGAHEAD.CK4",
                                                 "EGADICT.CK4",  "GFXINFOE.CK4", "MAPHEAD.CK4"};
    const std::vector<std::string> kdreams = {"KDREAMS.MAP", "MAPHEAD.KDR", "MAPDICT.KDR",
                                              "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"};
    const std::vector<std::string> cat3d = {"GAMEMAPS.C3D", "MAPHEAD.C3D", "EGAGRAPH.C3D", "EGAHEAD.C3D",
                                            "EGADICT.C3D"};
    // The braced list of cases lives until the loop ends, so the reference to each case stays
    // valid. The first two cases are the same game, recognised once by its executable and once by
    // its header files, and must give the same results.
    for (const TCase& c :
         {TCase{"keen4",
                {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4", "KEEN4E.EXE"},
                {"ok"},
                "Commander Keen 4 v1.4 (shareware)",
                "KEEN4_OBJECTS",
                1},
          TCase{"keen4-files", keen4Files, {"cancel"}, "Commander Keen 4 v1.4 (shareware)", "KEEN4_OBJECTS", 1},
          TCase{"kdreams", kdreams, {}, "Keen Dreams", "KDREAMS_OBJECTS", 1},
          TCase{"cat3d", cat3d, {}, "Catacomb 3-D", "CATACOMB3D_OBJECTS", -1}}) {
        SCOPED_TRACE(c.Set);
        TGameDir dir;
        dir.CopyFrom(c.Set, c.Files);
        // Opens the first file of the list, so the map file has to stay at the front of every
        // case.
        TStartupRun run = RunStartupIn(dir, {kProgram, dir / c.Files[0]}, c.Answers, ShippedConfig());
        ASSERT_TRUE(run.HandedOver);
        EXPECT_EQ(run.state.Game.GameName, c.name);
        EXPECT_EQ(run.state.Game.Title, std::string("KESTREL Level Viewer v1.0 - ") + c.name);
        EXPECT_EQ(run.state.Game.SpriteSection, c.SpriteSection);
        ASSERT_TRUE(run.state.Game.Sprites);
        EXPECT_GT(run.state.Game.Sprites->MaxObject, 0);
        EXPECT_EQ(run.state.Game.Roles.PlaneOf(TPlaneRole::Foreground), c.ForegroundPlane);
        EXPECT_EQ(run.state.Game.Roles.PlaneOf(TPlaneRole::Objects), 2);
    }
}

// One byte of the map header changed, or a SPRITES.INI beside the map file:
// the files are no longer that game, or its table gives way to the file's.
TEST(StartupRealData, RecognitionByFilesIsExact) {
    QUILL_NEEDS_DATA("kdreams");
    TGameDir changed;
    changed.CopyFrom("kdreams", {"KDREAMS.MAP", "MAPDICT.KDR", "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"});
    std::vector<uint8_t> maphead = ReadFileBytes(DataPath("kdreams/MAPHEAD.KDR"));
    // The header is a 2-byte flag followed by 4-byte offsets, low byte first. Level 99's offset
    // begins at 2 + 4 * 99 = 398, so its high byte is at 401. Flipping a single bit there is
    // enough to make the files unknown.
    maphead[401] ^= 1;  // the high byte of level 99's offset
    changed.Write("MAPHEAD.KDR", maphead);
    TStartupRun run = RunStartupIn(changed, {kProgram, changed / "KDREAMS.MAP"}, {}, ShippedConfig());
    // Files that aren't recognised still open; they just have no name and no object table.
    ASSERT_TRUE(run.HandedOver);
    EXPECT_EQ(run.state.Game.GameName, "");
    EXPECT_FALSE(run.state.Game.SpriteIni);
    // Checks the opening of the key and leaves its last part open.
    EXPECT_NE(run.Log.find("These files are not known as a game (key \"files_12068_213045_"), std::string::npos);

    TGameDir own;
    own.CopyFrom("kdreams", {"KDREAMS.MAP", "MAPHEAD.KDR", "MAPDICT.KDR", "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"});
    own.WriteText("SPRITES.INI", "[sprites]\nmax_object = 1\nobject1.sprite = 0\n");
    run = RunStartupIn(own, {kProgram, own / "KDREAMS.MAP"}, {}, ShippedConfig());
    ASSERT_TRUE(run.HandedOver);
    // The game is still recognised, because SPRITES.INI plays no part in that. It replaces the
    // object table and nothing else.
    EXPECT_EQ(run.state.Game.GameName, "Keen Dreams");
    EXPECT_EQ(run.state.Game.SpriteSection, "sprites");
    EXPECT_EQ(run.state.Game.Sprites->MaxObject, 1);
}
}  // namespace

namespace {
TEST(StartupDamaged, DamagedCompanionFilesEndInAClearOutcome) {
    QUILL_NEEDS_DATA("keen4-files");
    struct TCase {
        const char* File;
        std::vector<uint8_t> Bytes;
        // Whether the viewer still starts: a graphics kind whose files end too early is dropped,
        // while other damage is reported and the level data shown.
        bool HandedOver;
        const char* Seen;  // in the log or the dialog lines
    };
    // The 10 bytes of EGAHEAD can't be divided into entries of 3 or of 4 bytes. MAPDICT.CK4 isn't
    // part of this game's files, so writing it adds a damaged file where the other cases replace a
    // good one.
    const TCase cases[] = {
        // A dictionary cut short: this kind is dropped, nothing else loaded it.
        {"MAPDICT.CK4", std::vector<uint8_t>(10, 1), false, "ERROR: the EGA files of this game end too early"},
        {"EGADICT.CK4", std::vector<uint8_t>(1019, 0), false, "ERROR: the EGA files of this game end too early"},
        // A header that fits no entry width: its loader says so; the level
        // data is still shown, with no layout worked out.
        {"EGAHEAD.CK4", std::vector<uint8_t>(10, 0), true, "ERROR: EGAHEAD has illegal file size!"},
        // A layout file cut short, and a map header that holds only its tag.
        {"GFXINFOE.CK4", std::vector<uint8_t>(3, 0), true, "Graphics Reader initialization:"},
        {"MAPHEAD.CK4", {0xCD, 0xAB}, true, "WARNING: Maphead is sized 2 bytes, but I expected 402 bytes!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TGameDir dir;
        CopyKeen4Files(dir, nullptr);
        dir.Write(c.File, c.Bytes);
        // Two answers are provided because the damaged files differ in what they make the start-up
        // ask.
        TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel", "cancel"}, "");
        EXPECT_EQ(run.HandedOver, c.HandedOver);
        EXPECT_NE((run.Log + run.Dialogs).find(c.Seen), std::string::npos) << run.Log << run.Dialogs;
    }
}

TEST(StartupDamaged, GameSectionExtractsTheRangesItNames) {
    QUILL_NEEDS_DATA("keen4-files");
    // A synthetic executable holding keen4-files' header files back to back.
    std::vector<uint8_t> exe(100, 'x');
    std::string config = "[E.CK4]\n";
    std::string section = "[SYNTH]\nname = Synthetic\n";
    const std::pair<const char*, const char*> parts[] = {
        {"maphead", "MAPHEAD.CK4"}, {"xgadict", "EGADICT.CK4"}, {"xgahead", "EGAHEAD.CK4"}};
    for (const auto& [key, file] : parts) {
        const auto bytes = ReadFileBytes(DataPath(std::string("keen4-files/") + file));
        // The position is the size of the executable so far and has to be noted before the bytes
        // are appended. Each part thus starts where the one before it ends.
        section += std::string(key) + "_pos = " + std::to_string(exe.size()) + "\n" + key +
                   "_siz = " + std::to_string(bytes.size()) + "\n";
        exe.insert(exe.end(), bytes.begin(), bytes.end());
    }
    const auto gfxinfo = ReadFileBytes(DataPath("keen4-files/GFXINFOE.CK4"));
    // The first twelve values of the layout file are 16 bits wide with the low byte first: the
    // bytes $10 $05 give $0510, which is 1296.
    for (size_t i = 0; i < 12; ++i)
        section +=
            std::string(kTileValueNames[i]) + " = " + std::to_string(gfxinfo[2 * i] | gfxinfo[2 * i + 1] << 8) + "\n";
    section += "no_tileinfo = 1\nsprite_section = KEEN4SPRITES\n[KEEN4SPRITES]\nmax_object = 2\nobject1.sprite = 5\n";
    // The key is the final size of the executable, so it can't be written until every part has
    // been appended. That is why the section's text is gathered separately and joined on here.
    config += std::to_string(exe.size()) + " = SYNTH\n" + section;
    TGameDir dir;
    dir.CopyFrom("keen4-files", {"GAMEMAPS.CK4", "EGAGRAPH.CK4"});
    dir.Write("synth.exe", exe);
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {}, config);
    ASSERT_TRUE(run.HandedOver) << run.Log;
    // no_tileinfo: no question, no requester.
    EXPECT_EQ(run.Dialogs, "");
    EXPECT_FALSE(run.state.Game.TileInfo);
    ASSERT_TRUE(run.state.Game.Maphead);
    // The flag is the first value in MAPHEAD, so reading it correctly shows that the range was cut
    // out at the right position.
    EXPECT_EQ(run.state.Game.Maphead->RLEW_Flag, 0xABCD);
    EXPECT_EQ(run.state.Game.SpriteIni, run.state.Game.Config);
    EXPECT_EQ(run.state.Game.SpriteSection, "KEEN4SPRITES");

    // A SPRITES.INI beside the map file wins over the game's section.
    dir.WriteText("Sprites.Ini", "[sprites]\nmax_object = 1\n");
    // The same folder and configuration as before, with SPRITES.INI as the one difference.
    run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {}, config);
    ASSERT_TRUE(run.state.Game.SpriteIni);
    EXPECT_NE(run.state.Game.SpriteIni, run.state.Game.Config);
    EXPECT_EQ(run.state.Game.SpriteSection, "sprites");
}
}  // namespace

namespace {
TEST(StartupDamaged, UnreadableAndDamagedExecutablesAreSkipped) {
    TGameDir dir;
    WriteBareGame(dir);
    // A folder whose name ends in .EXE gets into the list of candidates and must fail when it is
    // opened, without ending the search.
    std::filesystem::create_directory(dir / "FOLDER.EXE");
    // An LZEXE-looking header over a file cut short after it.
    dir.Write("BROKEN.EXE", {'M', 'Z', 0x10, 0, 0x02, 0, 0, 0, 0x02, 0, 0, 0, 0xFF, 0xFF, 0,   0,
                             0,   0,   0,    0, 0,    0, 0, 0, 0x1C, 0, 0, 0, 'L',  'Z',  '9', '1'});
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
    EXPECT_FALSE(run.HandedOver);
    // The size shown is the 32 bytes on disk, as there is no unpacked data to measure.
    EXPECT_NE(run.Log.find("Trying \"<dir>/BROKEN.EXE\" (32 bytes) ... unknown."), std::string::npos) << run.Log;
    EXPECT_NE(run.Log.find("Trying \"<dir>/FOLDER.EXE\" can't open it!"), std::string::npos) << run.Log;
}
}  // namespace

namespace {
TEST(StartupKinds, CompleteVgaFilesAreTakenBeforeEga) {
    QUILL_NEEDS_DATA("keen4-files");
    // A small VGA archive: the three tables, two 16x16 tiles of 256 bytes and
    // two masked ones of 512, with a layout file that names them.
    std::vector<TGraphChunk> chunks = {
        {PictureTable({{8, 8}}), false}, {PictureTable({{8, 8}}), false}, {SpriteTable({{8, 8}}), false}};
    // The three tables are chunks 0 to 2, the plain tiles 3 and 4, and the masked tiles 5 and 6.
    // The starts in the layout file below have to agree with this order: 3 for the plain 16x16
    // tiles and 5 for the masked ones.
    for (int i = 0; i < 2; ++i) chunks.push_back({std::vector<uint8_t>(256, static_cast<uint8_t>(i + 1)), true});
    for (int i = 0; i < 2; ++i) chunks.push_back({std::vector<uint8_t>(512, static_cast<uint8_t>(i + 7)), true});
    // Chunk 7, where the layout file places the empty sets of 32x32 tiles.
    chunks.push_back({std::vector<uint8_t>(64, 3), false});
    TGameDir dir;
    WriteGraphArchive(BuildGraphArchive(chunks), dir.path(), 'V');
    //                 8   8M  16  16M 32  32M s8  s8M s16 s16M s32 s32M
    dir.Write("GFXINFOV.TST", GraphicsInfoBytes({0, 0, 2, 2, 0, 0, 3, 3, 3, 5, 7, 7, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1, 7}));
    // The map header is borrowed from Keen 4 and renamed, because companion files are looked for
    // under the map file's suffix.
    dir.CopyFrom("keen4-files", {"MAPHEAD.CK4"}, [](const std::string&) { return "MAPHEAD.TST"; });
    dir.WriteText("GAMEMAPS.TST", "TED5v1.0");
    dir.WriteText("EGAGRAPH.TST", "never opened");
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.TST"}, {"cancel"}, "");
    ASSERT_TRUE(run.HandedOver) << run.Log;
    EXPECT_EQ(run.state.Game.Kind, TGraphKind::VGA);
    // 4 for VGA and 2 for EGA: both archives are noticed, although the complete VGA files make
    // trying EGA unnecessary.
    EXPECT_EQ(run.state.Game.GraphKinds, 6);
    EXPECT_EQ(run.Log.find("Trying EGA Graphics..."), std::string::npos) << run.Log;
    EXPECT_EQ(run.Dialogs, "file [KESTREL Level Viewer v1.0] Open TileInfo File... -> cancel\n");

    // Without the layout file VGA is assembled but not finished: EGA is tried
    // next, finds nothing, and the VGA files are still shown.
    std::filesystem::remove(dir / "GFXINFOV.TST");
    run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.TST"}, {}, "");
    ASSERT_TRUE(run.HandedOver) << run.Log;
    EXPECT_NE(run.Log.find("Trying EGA Graphics..."), std::string::npos) << run.Log;
    EXPECT_EQ(run.state.Game.Kind, TGraphKind::VGA);
    EXPECT_TRUE(run.state.Game.Graphics);
    EXPECT_FALSE(run.state.Game.GfxInfo);
    // Without a layout file the start-up doesn't get as far as asking for a TileInfo file, so no
    // answer is scripted for this run.
    EXPECT_EQ(run.Dialogs, "");
}
}  // namespace
