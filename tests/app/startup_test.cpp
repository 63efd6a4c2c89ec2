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
const std::string kProgram = "quillmap";

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void ExpectReport(const StartupRun& run, const std::string& file, const std::string& sortPrefix = "") {
    std::string report = run.Report();
    if (!sortPrefix.empty()) report = SortLineRuns(report, sortPrefix);
    EXPECT_EQ(DiffWithExpectedFile(report, kExpected + file), "");
}

TEST(Startup, CancelledMapRequesterEndsWithoutALog) {
    GameDir dir;
    StartupRun run = RunStartupIn(dir, {kProgram}, {"cancel"}, "");
    EXPECT_FALSE(run.handedOver);
    EXPECT_EQ(run.log, "");
    EXPECT_EQ(run.dialogs, "file [KESTREL Level Viewer v1.0] Open a GAMEMAPS or MAPTEMP file ... -> cancel\n");
}

TEST(Startup, CommandLineNeedsExactlyOneExistingFile) {
    GameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "TED5v1.0");
    const std::string map = dir / "GAMEMAPS.CK4";
    const std::vector<std::vector<std::string>> askCases = {
        {kProgram}, {kProgram, dir.path()}, {kProgram, dir / "MISSING.CK4"}, {kProgram, map, map}};
    for (const auto& args : askCases) {
        StartupRun run = RunStartupIn(dir, args, {"cancel"}, "");
        EXPECT_EQ(run.dialogs.rfind("file ", 0), 0u) << args.size();
        // One argument that names no file is said in the requester's title and the log.
        if (args.size() == 2) {
            EXPECT_NE(run.dialogs.find(" was not found) -> cancel"), std::string::npos)
                << run.dialogs;
            EXPECT_NE(run.log.find("The map file \"<dir>"), std::string::npos) << run.log;
        } else {
            EXPECT_EQ(run.log, "");
        }
    }
    StartupRun run = RunStartupIn(dir, {kProgram, map}, {}, "");
    EXPECT_NE(run.log.find("\n\nGAMEMAPS file is \"<dir>/GAMEMAPS.CK4\"\n"), std::string::npos) << run.log;
}

TEST(Startup, HeaderTest) {
    struct Case {
        std::string header;
        bool asks;
    };
    const Case cases[] = {
        {"TED5v1.0rest", false}, {"ted5v1.0", false}, {"TOMV1.0 ", false}, {"tomv1.0 ", false},
        {std::string("TOMV1.0\0", 8), true}, {"TED5V1.1", true}, {"TED", true}, {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        GameDir dir;
        dir.Write("GAMEMAPS.CK4", Bytes(c.header));
        StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
        EXPECT_EQ(run.dialogs.rfind("confirm ", 0) == 0, c.asks) << run.dialogs;
    }
}

TEST(Startup, NotTed5HeaderCancelled) {
    GameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "NOTAMAPFILE");
    dir.WriteText("EGAGRAPH.CK4", "x");
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, ""), "not_ted5_cancel.txt");
}

TEST(Startup, ShortMapFileCountsAsAMismatchedHeader) {
    GameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "TED5");
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"}, ""), "short_map_file.txt");
}

TEST(Startup, NoGraphicsOfTheMapSuffix) {
    GameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "TED5v1.0");
    dir.WriteText("CGAGRAPH.CK5", "x");
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {}, ""), "no_graphics.txt");
}

TEST(Startup, DiscoveryFields) {
    struct Case {
        const char* map;
        std::vector<const char*> others;
        const char* suffix;
        bool mapTemp;
        uint8_t kinds;
    };
    const Case cases[] = {
        {"GAMEMAPS.CK4", {"EGAGRAPH.CK4"}, ".CK4", false, 2},
        {"maptemp.wl1", {"vgagraph.wl1"}, ".WL1", true, 4},
        {"GAMEMAPS.WL1", {"VGAGRAPH.WL1", "EGAGRAPH.WL1", "cgagraph.Wl1"}, ".WL1", false, 7},
        {"KDREAMS.MAP", {"kdreams.ega"}, ".KDR", false, 2},
        {"KDREAMS.MAP", {"EGAGRAPH.MAP"}, ".KDR", false, 2},
        {"GAMEMAPS", {"EGAGRAPH"}, ".", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        GameDir dir;
        dir.WriteText(c.map, "TED5v1.0");
        for (const char* other : c.others) dir.WriteText(other, "x");
        dir.WriteText("sprites.ini", "[SPRITES]\nmax_object = 1\n");
        StartupRun run = RunStartupIn(dir, {kProgram, dir / c.map}, {}, "");
        EXPECT_EQ(run.state.Game.Suffix, c.suffix);
        EXPECT_EQ(run.state.Game.MapDir, dir.path() + "/");
        EXPECT_EQ(run.state.Game.IsMapTemp, c.mapTemp);
        EXPECT_EQ(run.state.Game.GraphKinds, c.kinds);
        ASSERT_TRUE(run.state.Game.SpriteIni);
        EXPECT_EQ(run.state.Game.SpriteSection, "sprites");
        EXPECT_EQ(run.state.Game.SpriteIni->GetInt(run.state.Game.SpriteSection, "max_object", -1), 1);
    }
}

TEST(Startup, ViewerSettings) {
    GameDir dir;
    dir.WriteText("GAMEMAPS.CK4", "TED5v1.0");
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {}, "[viewer]\nwidth = 800\nbpp = 32\nhz =\n");
    EXPECT_EQ(run.state.ScreenWidth, 800);
    EXPECT_EQ(run.state.ScreenHeight, 480);
    EXPECT_EQ(run.state.ScreenDepth, 32);
    EXPECT_EQ(run.state.ScreenHz, 60);
}

// A map file and an archive whose companion files are all missing.
void WriteBareGame(GameDir& dir) {
    dir.WriteText("GAMEMAPS.CK4", "TED5v1.0");
    dir.WriteText("EGAGRAPH.CK4", "x");
}

TEST(Startup, ElevenExecutables) {
    GameDir dir;
    WriteBareGame(dir);
    for (char c = 'A'; c <= 'K'; ++c) dir.WriteText(std::string(1, c) + (c % 2 ? ".EXE" : ".exe"), "MZ");
    dir.WriteText("README.TXT", "not an executable");
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, ""), "eleven_executables.txt",
                 "Trying \"");
}

TEST(Startup, ExecutableThatMustBeUnpackedByTheUser) {
    GameDir dir;
    WriteBareGame(dir);
    dir.WriteText("PACKED.EXE", std::string(20, 'p'));
    ExpectReport(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok", "cancel"}, "[E.CK4]\n20 = unpack_me\n"),
                 "unpack_me.txt");
}

TEST(Startup, ExtractionOutsideTheExecutableLeavesSourcesMissing) {
    GameDir dir;
    WriteBareGame(dir);
    dir.WriteText("GAME.EXE", std::string(600, 'g'));
    const std::string config =
        "[E.CK4]\n600 = BROKEN\n"
        "[BROKEN]\nname = Broken Game\n"
        "xgadict_pos = 500\nxgadict_siz = 1020\n"  // runs past the end
        "xgahead_pos = -5\nxgahead_siz = 10\n"     // starts before the start
        "maphead_siz = 402\n"                      // no position
        "tileinfo_pos = 0\ntileinfo_siz = 2000000000\n";
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, config);
    ExpectReport(run, "extraction_outside.txt");
    EXPECT_EQ(run.state.Game.Title, "KESTREL Level Viewer v1.0 - Broken Game");
}

TEST(Palette, Sections) {
    struct Case {
        const char* what;
        const char* ini;
        const char* name;
        bool present;
        std::vector<int32_t> entries;
    };
    const Case cases[] = {
        {"no name", "[EGAPAL]\ncolors = 1\n", "", false, {}},
        {"no section", "[OTHER]\ncolors = 1\n", "EGAPAL", false, {}},
        {"negative count: empty table", "[EGAPAL]\ncolors = -1\n0 = $FFFFFF\n", "EGAPAL", true, {}},
        {"no count: empty table", "[EGAPAL]\n0 = 5\n", "egapal", true, {}},
        {"decimal and hexadecimal, alpha forced, missing entry 0",
         "[EGAPAL]\ncolors = 3\n0 = 255\n2 = $12345678\n", "EGAPAL", true,
         {static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF000000), static_cast<int32_t>(0xFF345678)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        dir.WriteText("p.ini", c.ini);
        TIniParser ini;
        ini.LoadIniFile(Source(dir / "p.ini"), true);
        auto palette = LoadPaletteSection(ini, c.name);
        ASSERT_EQ(palette.has_value(), c.present);
        if (palette) {
            EXPECT_EQ(*palette, c.entries);
        }
    }
}

TEST(Palette, CountIsCutTo256KeepingEntry255) {
    TIniParser ini;
    ini.SetIniValue("VGAPAL", "COLORS", "300");
    ini.SetIniValue("VGAPAL", "254", "$00FF00");
    ini.SetIniValue("VGAPAL", "255", "$0000FF");
    ini.SetIniValue("VGAPAL", "256", "$FF0000");
    auto palette = LoadPaletteSection(ini, "VGAPAL");
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->size(), 256u);
    EXPECT_EQ((*palette)[254], static_cast<int32_t>(0xFF00FF00));
    EXPECT_EQ(palette->back(), static_cast<int32_t>(0xFF0000FF));
}

TEST(GameSection, TileLayoutDefaultsChain) {
    struct Case {
        const char* what;
        const char* keys;
        int32_t spriteInfo;
        std::array<uint16_t, 12> values;
    };
    const Case cases[] = {
        {"sprite_info 2, nothing else", "", 2, {0, 0, 0, 0, 0, 0, 3, 4, 5, 5, 5, 5}},
        {"counts move the later starts", "tile_16_count = 10\ntile_16M_count = 20\ntile_32_count = 3\n", 2,
         {0, 0, 10, 20, 3, 0, 3, 4, 5, 15, 35, 38}},
        {"given starts break the chain",
         "tile_8_count = 104\ntile_8M_count = 20\ntile_16_count = 1296\ntile_16M_count = 2916\n"
         "tile_8_start = 521\ntile_16M_start = 1819\n",
         2, {104, 20, 1296, 2916, 0, 0, 521, 522, 523, 1819, 4735, 4735}},
        {"values keep their low 16 bits", "tile_8_count = 65537\ntile_8_start = -1\n", 2,
         {1, 0, 0, 0, 0, 0, 65535, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        dir.WriteText("g.ini", std::string("[GAME]\n") + c.keys);
        TIniParser ini;
        ini.LoadIniFile(Source(dir / "g.ini"), true);
        EXPECT_EQ(ReadTileLayout(ini, "game", c.spriteInfo), c.values);
    }
}

TEST(Executables, ListingKeepsEveryExeInAnyCase) {
    GameDir dir;
    for (const char* name : {"GAME.EXE", "setup.exe", "Mixed.ExE", "exe", "EXE.TXT", "A.EXE.BAK"}) dir.WriteText(name, "");
    LogCapture capture;
    auto names = ListExecutables(dir.path() + "/");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GAME.EXE", "Mixed.ExE", "setup.exe"}));
    auto none = ListExecutables(dir / "missing/");
    EXPECT_TRUE(none.empty());
    EXPECT_NE(capture.Text().find("D'oh! That directory doesn't exist!"), std::string::npos);
}
}  // namespace

namespace {
TEST(Startup, MissingHeaderPathScansTheExecutables) {
    QUILL_NEEDS_DATA("keen4");
    // Keen 4 as shipped, with a configuration that does not know its executable.
    GameDir dir;
    CopyKeen4Shipped(dir);
    // The scan finds the game's data; declining to open it ends the start-up.
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok", "cancel"}, "[viewer]\n");
    EXPECT_FALSE(run.handedOver);
    EXPECT_EQ(run.userConfig, "");
    ExpectReport(run, "missing_header_scan.txt");
}
}  // namespace

namespace {
TEST(StartupRealData, Keen4AsShippedTakesEverythingFromTheExecutable) {
    QUILL_NEEDS_DATA("keen4");
    GameDir dir;
    CopyKeen4Shipped(dir);
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"}, ShippedConfig());
    ASSERT_TRUE(run.handedOver);
    ExpectReport(run, "keen4_shipped.txt");
    EXPECT_EQ(run.state.Game.Title, "KESTREL Level Viewer v1.0 - Commander Keen 4 v1.4 (shareware)");
    ASSERT_TRUE(run.state.Game.TileInfo);
    EXPECT_EQ(run.state.Game.TileInfo->TopPlane.size(), 2916u);
    EXPECT_EQ(run.state.Game.SpriteIni, run.state.Game.Config);
    EXPECT_EQ(run.state.Game.SpriteSection, "KEEN4_OBJECTS");
    EXPECT_EQ(run.state.LevelNumber, 0);
}

TEST(StartupRealData, Keen4FilesWithExternalHeaders) {
    QUILL_NEEDS_DATA("keen4-files");
    GameDir dir;
    CopyKeen4Files(dir, nullptr);
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
    ASSERT_TRUE(run.handedOver);
    ExpectReport(run, "keen4_files.txt");
    EXPECT_EQ(run.state.Game.Title, "KESTREL Level Viewer v1.0");
    EXPECT_FALSE(run.state.Game.TileInfo);
    EXPECT_FALSE(run.state.Game.SpriteIni);
}

// A game that names its files otherwise needs its game section and nothing
// else: Keen 4's files under the names of a made-up game load as Keen 4
// (known by their files in the suffix's kind section), the sound included.
TEST(StartupRealData, AGameSectionNamesItsOwnFiles) {
    QUILL_NEEDS_DATA("keen4-files");
    GameDir dir;
    const std::map<std::string, std::string> names = {
        {"GAMEMAPS.CK4", "Levels.ng"},    {"EGAGRAPH.CK4", "PICTURES.NG"},  {"AUDIO.CK4", "sounds.ng"},
        {"EGAHEAD.CK4", "EGAHEAD.NGD"},   {"EGADICT.CK4", "EGADICT.NGD"},   {"MAPHEAD.CK4", "MAPHEAD.NGD"},
        {"GFXINFOE.CK4", "GFXINFOE.NGD"}, {"AUDIOHHD.CK4", "AUDIOHHD.NGD"}, {"AUDIODCT.CK4", "AUDIODCT.NGD"}};
    for (const auto& [from, to] : names) dir.CopyFrom("keen4-files", {from}, [&](const std::string&) { return to; });
    const std::string config = ShippedConfig() +
                               "\n[NEWGAME]\nmap_file = LEVELS.NG\nfile_suffix = .NGD\n"
                               "EGAGRAPH_file = PICTURES.NG\nAUDIO_file = SOUNDS.NG\n"
                               "[E.NGD]\nfiles_14256_520581_92C84510 = KEEN4E_V14\n";
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "Levels.ng"}, {"cancel"}, config);
    ASSERT_TRUE(run.handedOver) << run.Report();
    EXPECT_EQ(run.state.Game.Suffix, ".NGD");
    EXPECT_EQ(run.state.Game.GameSection, "KEEN4E_V14");
    EXPECT_TRUE(FindGameFile(run.state.Game, TCompanion::Graph));
    auto audio = LoadGameAudio(run.state.Game);
    ASSERT_TRUE(audio) << audio.error();
    EXPECT_EQ(FileNameOf(audio->Files.ArchivePath), "sounds.ng");
    ASSERT_TRUE(audio->Layout);
    EXPECT_EQ(audio->Layout->Game, "Commander Keen 4");
    // Without the section the map file's files are not found.
    EXPECT_FALSE(RunStartupIn(dir, {kProgram, dir / "Levels.ng"}, {"cancel"}, ShippedConfig()).handedOver);
}

TEST(StartupRealData, CompanionFilesInLowerOrMixedCase) {
    QUILL_NEEDS_DATA("keen4-files");
    const std::function<std::string(const std::string&)> renames[] = {
        [](const std::string& n) { return LowerCase(n); },
        [](const std::string& n) { return n.substr(0, 1) + LowerCase(n.substr(1, n.size() - 5)) + LowerCase(n.substr(n.size() - 4)); },
    };
    GameDir reference;
    CopyKeen4Files(reference, nullptr);
    const std::string expected = RunStartupIn(reference, {kProgram, reference / "GAMEMAPS.CK4"}, {"cancel"}, "").Report();
    for (const auto& rename : renames) {
        GameDir dir;
        CopyKeen4Files(dir, rename);
        EXPECT_EQ(RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, "").Report(), expected);
    }
}

TEST(StartupRealData, KeenDreamsUsesTheKdrSuffixAndTheMapDictionary) {
    QUILL_NEEDS_DATA("kdreams");
    GameDir dir;
    CopyKeenDreams(dir);
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "KDREAMS.MAP"}, {"ok"}, "");
    ASSERT_TRUE(run.handedOver);
    ExpectReport(run, "kdreams.txt");
    EXPECT_EQ(run.state.Game.Suffix, ".KDR");
    EXPECT_TRUE(run.state.Game.MapDict);
    ASSERT_TRUE(run.state.Game.Graphics);
    EXPECT_TRUE(run.state.Game.Graphics->Archive().HasBytes());
    // No GFXINFO: the TileInfo of the map header is read by the layout found in the archive.
    ASSERT_TRUE(run.state.Game.TileInfo);
    EXPECT_EQ(run.state.Game.TileInfo->Lead, 100);
    EXPECT_EQ(run.dialogs, "confirm [KESTREL Level Viewer v1.0] Do you wish to use the built-in TileInfo data? -> ok\n");
}

// The games without a layout file whose map header brings TileInfo are asked
// about it, and only about it: refused, no TileInfo file is asked for.
TEST(StartupRealData, TileInfoOfGamesWithoutALayoutFile) {
    QUILL_NEEDS_DATA("kdreams", "cat3d");
    struct Case {
        const char* set;
        std::vector<std::string> files;
        const char* map;
        TileInfoLayout layout;
        size_t unmasked, masked;
    };
    const Case cases[] = {
        {"kdreams", {"KDREAMS.MAP", "MAPHEAD.KDR", "MAPDICT.KDR", "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"},
         "KDREAMS.MAP", TileInfoLayout::Keen, 1440, 1206},
        {"cat3d", {"GAMEMAPS.C3D", "MAPHEAD.C3D", "EGAGRAPH.C3D", "EGAHEAD.C3D", "EGADICT.C3D"}, "GAMEMAPS.C3D",
         TileInfoLayout::AnimationOnly, 216, 0},
    };
    const std::string question = "] Do you wish to use the built-in TileInfo data? -> ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        for (const char* answer : {"ok", "cancel"}) {
            GameDir dir;
            dir.CopyFrom(c.set, c.files);
            StartupRun run = RunStartupIn(dir, {kProgram, dir / c.map}, {answer}, ShippedConfig());
            ASSERT_TRUE(run.handedOver);
            // The one dialog (its title names the game when it is known).
            EXPECT_TRUE(run.dialogs.starts_with("confirm [")) << run.dialogs;
            EXPECT_TRUE(run.dialogs.ends_with(question + answer + "\n")) << run.dialogs;
            EXPECT_EQ(std::count(run.dialogs.begin(), run.dialogs.end(), '\n'), 1) << run.dialogs;
            if (std::string(answer) == "cancel") {
                EXPECT_FALSE(run.state.Game.TileInfo);
                continue;
            }
            ASSERT_TRUE(run.state.Game.TileInfo);
            EXPECT_EQ(run.state.Game.TileInfo->Layout, c.layout);
            EXPECT_EQ(run.state.Game.TileInfo->UnmaskedAnimation.size(), c.unmasked);
            EXPECT_EQ(run.state.Game.TileInfo->TopPlane.size(), c.masked);
        }
    }
}

// The shipped configuration knows Keen 4 by its executable and by its files,
// and Keen Dreams and Catacomb 3-D by their files: each way names the game,
// its object table and the plane its foreground tiles come from (Catacomb
// 3-D's plane 1 is unused: none).
TEST(StartupRealData, KnownGamesWhicheverWayTheirHeadersWereFound) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "cat3d");
    struct Case {
        const char* set;
        std::vector<std::string> files;
        std::vector<std::string> answers;
        const char* name;
        const char* spriteSection;
        int32_t foregroundPlane;
    };
    const std::vector<std::string> keen4Files = {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "EGAHEAD.CK4", "EGADICT.CK4",
                                                 "GFXINFOE.CK4", "MAPHEAD.CK4"};
    const std::vector<std::string> kdreams = {"KDREAMS.MAP", "MAPHEAD.KDR", "MAPDICT.KDR", "KDREAMS.EGA", "EGAHEAD.KDR",
                                              "EGADICT.KDR"};
    const std::vector<std::string> cat3d = {"GAMEMAPS.C3D", "MAPHEAD.C3D", "EGAGRAPH.C3D", "EGAHEAD.C3D", "EGADICT.C3D"};
    for (const Case& c : {Case{"keen4", {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4", "KEEN4E.EXE"}, {"ok"},
                               "Commander Keen 4 v1.4 (shareware)", "KEEN4_OBJECTS", 1},
                          Case{"keen4-files", keen4Files, {"cancel"}, "Commander Keen 4 v1.4 (shareware)", "KEEN4_OBJECTS", 1},
                          Case{"kdreams", kdreams, {}, "Keen Dreams", "KDREAMS_OBJECTS", 1},
                          Case{"cat3d", cat3d, {}, "Catacomb 3-D", "CATACOMB3D_OBJECTS", -1}}) {
        SCOPED_TRACE(c.set);
        GameDir dir;
        dir.CopyFrom(c.set, c.files);
        StartupRun run = RunStartupIn(dir, {kProgram, dir / c.files[0]}, c.answers, ShippedConfig());
        ASSERT_TRUE(run.handedOver);
        EXPECT_EQ(run.state.Game.GameName, c.name);
        EXPECT_EQ(run.state.Game.Title, std::string("KESTREL Level Viewer v1.0 - ") + c.name);
        EXPECT_EQ(run.state.Game.SpriteSection, c.spriteSection);
        ASSERT_TRUE(run.state.Game.Sprites);
        EXPECT_GT(run.state.Game.Sprites->MaxObject, 0);
        EXPECT_EQ(run.state.Game.Roles.PlaneOf(PlaneRole::Foreground), c.foregroundPlane);
        EXPECT_EQ(run.state.Game.Roles.PlaneOf(PlaneRole::Objects), 2);
    }
}

// One byte of the map header changed, or a SPRITES.INI beside the map file:
// the files are no longer that game, or its table gives way to the file's.
TEST(StartupRealData, RecognitionByFilesIsExact) {
    QUILL_NEEDS_DATA("kdreams");
    GameDir changed;
    changed.CopyFrom("kdreams", {"KDREAMS.MAP", "MAPDICT.KDR", "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"});
    std::vector<uint8_t> maphead = ReadFileBytes(DataPath("kdreams/MAPHEAD.KDR"));
    maphead[401] ^= 1;  // the high byte of level 99's offset
    changed.Write("MAPHEAD.KDR", maphead);
    StartupRun run = RunStartupIn(changed, {kProgram, changed / "KDREAMS.MAP"}, {}, ShippedConfig());
    ASSERT_TRUE(run.handedOver);
    EXPECT_EQ(run.state.Game.GameName, "");
    EXPECT_FALSE(run.state.Game.SpriteIni);
    EXPECT_NE(run.log.find("These files are not known as a game (key \"files_12068_213045_"), std::string::npos);

    GameDir own;
    own.CopyFrom("kdreams", {"KDREAMS.MAP", "MAPHEAD.KDR", "MAPDICT.KDR", "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"});
    own.WriteText("SPRITES.INI", "[sprites]\nmax_object = 1\nobject1.sprite = 0\n");
    run = RunStartupIn(own, {kProgram, own / "KDREAMS.MAP"}, {}, ShippedConfig());
    ASSERT_TRUE(run.handedOver);
    EXPECT_EQ(run.state.Game.GameName, "Keen Dreams");
    EXPECT_EQ(run.state.Game.SpriteSection, "sprites");
    EXPECT_EQ(run.state.Game.Sprites->MaxObject, 1);
}
}  // namespace

namespace {
TEST(StartupDamaged, DamagedCompanionFilesEndInAClearOutcome) {
    QUILL_NEEDS_DATA("keen4-files");
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        bool handedOver;
        const char* seen;  // in the log or the dialog lines
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameDir dir;
        CopyKeen4Files(dir, nullptr);
        dir.Write(c.file, c.bytes);
        StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel", "cancel"}, "");
        EXPECT_EQ(run.handedOver, c.handedOver);
        EXPECT_NE((run.log + run.dialogs).find(c.seen), std::string::npos) << run.log << run.dialogs;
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
        section += std::string(key) + "_pos = " + std::to_string(exe.size()) + "\n" + key + "_siz = " +
                   std::to_string(bytes.size()) + "\n";
        exe.insert(exe.end(), bytes.begin(), bytes.end());
    }
    const auto gfxinfo = ReadFileBytes(DataPath("keen4-files/GFXINFOE.CK4"));
    for (size_t i = 0; i < 12; ++i)
        section += std::string(kTileValueNames[i]) + " = " + std::to_string(gfxinfo[2 * i] | gfxinfo[2 * i + 1] << 8) + "\n";
    section += "no_tileinfo = 1\nsprite_section = KEEN4SPRITES\n[KEEN4SPRITES]\nmax_object = 2\nobject1.sprite = 5\n";
    config += std::to_string(exe.size()) + " = SYNTH\n" + section;
    GameDir dir;
    dir.CopyFrom("keen4-files", {"GAMEMAPS.CK4", "EGAGRAPH.CK4"});
    dir.Write("synth.exe", exe);
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {}, config);
    ASSERT_TRUE(run.handedOver) << run.log;
    // no_tileinfo: no question, no requester.
    EXPECT_EQ(run.dialogs, "");
    EXPECT_FALSE(run.state.Game.TileInfo);
    ASSERT_TRUE(run.state.Game.Maphead);
    EXPECT_EQ(run.state.Game.Maphead->RLEW_Flag, 0xABCD);
    EXPECT_EQ(run.state.Game.SpriteIni, run.state.Game.Config);
    EXPECT_EQ(run.state.Game.SpriteSection, "KEEN4SPRITES");

    // A SPRITES.INI beside the map file wins over the game's section.
    dir.WriteText("Sprites.Ini", "[sprites]\nmax_object = 1\n");
    run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {}, config);
    ASSERT_TRUE(run.state.Game.SpriteIni);
    EXPECT_NE(run.state.Game.SpriteIni, run.state.Game.Config);
    EXPECT_EQ(run.state.Game.SpriteSection, "sprites");
}
}  // namespace

namespace {
TEST(StartupDamaged, UnreadableAndDamagedExecutablesAreSkipped) {
    GameDir dir;
    WriteBareGame(dir);
    std::filesystem::create_directory(dir / "FOLDER.EXE");
    // An LZEXE-looking header over a file cut short after it.
    dir.Write("BROKEN.EXE", {'M', 'Z', 0x10, 0, 0x02, 0, 0, 0, 0x02, 0, 0, 0, 0xFF, 0xFF, 0, 0,
                             0, 0, 0, 0, 0, 0, 0, 0, 0x1C, 0, 0, 0, 'L', 'Z', '9', '1'});
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
    EXPECT_FALSE(run.handedOver);
    EXPECT_NE(run.log.find("Trying \"<dir>/BROKEN.EXE\" (32 bytes) ... unknown."), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Trying \"<dir>/FOLDER.EXE\" can't open it!"), std::string::npos) << run.log;
}
}  // namespace

namespace {
TEST(StartupKinds, CompleteVgaFilesAreTakenBeforeEga) {
    QUILL_NEEDS_DATA("keen4-files");
    // A small VGA archive: the three tables, two 16x16 tiles of 256 bytes and
    // two masked ones of 512, with a layout file that names them.
    std::vector<GraphChunk> chunks = {
        {PictureTable({{8, 8}}), false}, {PictureTable({{8, 8}}), false}, {SpriteTable({{8, 8}}), false}};
    for (int i = 0; i < 2; ++i) chunks.push_back({std::vector<uint8_t>(256, static_cast<uint8_t>(i + 1)), true});
    for (int i = 0; i < 2; ++i) chunks.push_back({std::vector<uint8_t>(512, static_cast<uint8_t>(i + 7)), true});
    chunks.push_back({std::vector<uint8_t>(64, 3), false});
    GameDir dir;
    WriteGraphArchive(BuildGraphArchive(chunks), dir.path(), 'V');
    //                 8   8M  16  16M 32  32M s8  s8M s16 s16M s32 s32M
    dir.Write("GFXINFOV.TST", GraphicsInfoBytes({0, 0, 2, 2, 0, 0, 3, 3, 3, 5, 7, 7, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1, 7}));
    dir.CopyFrom("keen4-files", {"MAPHEAD.CK4"}, [](const std::string&) { return "MAPHEAD.TST"; });
    dir.WriteText("GAMEMAPS.TST", "TED5v1.0");
    dir.WriteText("EGAGRAPH.TST", "never opened");
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.TST"}, {"cancel"}, "");
    ASSERT_TRUE(run.handedOver) << run.log;
    EXPECT_EQ(run.state.Game.Kind, GraphKind::VGA);
    EXPECT_EQ(run.state.Game.GraphKinds, 6);
    EXPECT_EQ(run.log.find("Trying EGA Graphics..."), std::string::npos) << run.log;
    EXPECT_EQ(run.dialogs, "file [KESTREL Level Viewer v1.0] Open TileInfo File... -> cancel\n");

    // Without the layout file VGA is assembled but not finished: EGA is tried
    // next, finds nothing, and the VGA files are still shown.
    std::filesystem::remove(dir / "GFXINFOV.TST");
    run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.TST"}, {}, "");
    ASSERT_TRUE(run.handedOver) << run.log;
    EXPECT_NE(run.log.find("Trying EGA Graphics..."), std::string::npos) << run.log;
    EXPECT_EQ(run.state.Game.Kind, GraphKind::VGA);
    EXPECT_TRUE(run.state.Game.Graphics);
    EXPECT_FALSE(run.state.Game.GfxInfo);
    EXPECT_EQ(run.dialogs, "");
}
}  // namespace
