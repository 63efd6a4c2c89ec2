// A game unknown to the configuration: the scan's working set opens it as
// if it had been configured, remembers it in the user's configuration, and
// the next start opens it without any question.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/game_maps.h"
#include "platform/fs.h"
#include "scene/level_layers.h"
#include "scene/level_scene.h"
#include "scene/scene_graphics.h"
#include "startup_test_support.h"
#include "synthetic_games.h"

namespace {

const std::string kProgram = "quillmap";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The shipped configuration without Keen 4: its kind key and game section gone.
std::string ShippedWithoutKeen4() {
    std::string text = ReadFileText(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI");
    text = Replace(text, "263488 = KEEN4E_V14", "");
    return Replace(text, "[KEEN4E_V14]", "[NOT_KEEN4]");
}
std::string Shipped() { return ReadFileText(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"); }

// Level 0's background, foreground and overlay layers as pixel indices
// (objects and sprites follow the object table, which no scan can find).
std::vector<std::vector<uint8_t>> Pictures(const TLoadedGame& game) {
    std::vector<std::vector<uint8_t>> out;
    TSceneGraphics graphics;
    EXPECT_TRUE(LoadSceneGraphics(game, graphics));
    TLevelPtr level = DecodeLevel(GameMaps(game), 0).Map;
    EXPECT_TRUE(level);
    TLevelLayers layers = BuildLevelLayers(game, graphics, level.get());
    for (size_t l : {0, 1, 3})
        if (layers.Layers[l]) out.push_back(layers.Layers[l]->FPixels);
    return out;
}

TEST(FoundGame, Keen4WithoutItsSectionIsFoundRememberedAndReopened) {
    QUILL_NEEDS_DATA("keen4");
    TGameDir dir;
    dir.CopyFrom("keen4", {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4", "KEEN4E.EXE"});
    TTempDir home;
    // Scan: OK; open the found game: OK; its TileInfo: OK.
    TStartupRun first =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok", "ok", "ok"}, ShippedWithoutKeen4(), home.path());
    ASSERT_TRUE(first.HandedOver) << first.Report();
    const std::string saved = home / "quillmap/Quillmap.INI";
    EXPECT_NE(first.Log.find("Saved the game section \"SCANNED_KEEN4E_263488\" to \"" + saved + "\"."),
              std::string::npos);
    EXPECT_NE(first.Log.find("Reading locations from INI section \"SCANNED_KEEN4E_263488\"."), std::string::npos);
    EXPECT_EQ(first.UserConfig.rfind("[E.CK4]\r\n263488 = SCANNED_KEEN4E_263488\r\n\r\n[SCANNED_KEEN4E_263488]\r\n", 0),
              0u)
        << first.UserConfig;

    // The remembered section gives every position, size and layout value the
    // shipped one has (but the audio header's and dictionary's, which the
    // scan does not look for, and how the game is played and its limits,
    // which no scan can know).
    TIniParser remembered, shipped;
    remembered.LoadIniFile(TSource(saved), true);
    shipped.LoadIniFile(TSource(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"), true);
    for (const auto& [key, value] : shipped.SectionMap->at("KEEN4E_V14")) {
        if (key == "NAME" || key == "SPRITE_SECTION" || key.starts_with("AUDIO") || key.starts_with("PLAY_") ||
            key.starts_with("LIMIT_") || key == "EXECUTABLE")
            continue;
        EXPECT_EQ(remembered.GetString("SCANNED_KEEN4E_263488", key, "(missing)"), value) << key;
    }

    // The same game as the shipped configuration opens: layout, TileInfo and images.
    TStartupRun configured = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"}, Shipped());
    ASSERT_TRUE(configured.HandedOver);
    const TLoadedGame& a = first.state.Game;
    const TLoadedGame& b = configured.state.Game;
    EXPECT_EQ(a.Maphead->LevelOffsets, b.Maphead->LevelOffsets);
    for (size_t i = 0; i < 23; ++i)
        EXPECT_EQ((*a.GfxInfo).*GraphicsInfoFields()[i], (*b.GfxInfo).*GraphicsInfoFields()[i]) << "value " << i;
    EXPECT_EQ(a.Graphics->Layout().Unmasked.Count, b.Graphics->Layout().Unmasked.Count);
    EXPECT_EQ(a.Graphics->Layout().Sprites.Count, b.Graphics->Layout().Sprites.Count);
    ASSERT_TRUE(a.TileInfo && b.TileInfo);
    EXPECT_EQ(a.TileInfo->TopPlane, b.TileInfo->TopPlane);
    EXPECT_EQ(a.TileInfo->LeftPlane, b.TileInfo->LeftPlane);
    EXPECT_TRUE(Pictures(a) == Pictures(b));

    // The second start reads the remembered section: no scan, no question
    // but the TileInfo one every configured game asks.
    TStartupRun second =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"}, ShippedWithoutKeen4(), home.path());
    ASSERT_TRUE(second.HandedOver) << second.Report();
    EXPECT_EQ(second.Log.find("MAPHEAD was NOT loaded!"), std::string::npos);
    EXPECT_EQ(second.Dialogs,
              "confirm [KESTREL Level Viewer v1.0 - KEEN4E.EXE (found by the scan)] Do you wish to use the built-in "
              "TileInfo data? -> ok\n");
    EXPECT_NE(second.Log.find("Reading locations from INI section \"SCANNED_KEEN4E_263488\"."), std::string::npos);
    EXPECT_EQ(second.UserConfig, first.UserConfig);  // nothing appended again
}

TEST(FoundGame, SyntheticPackedGameOpensWithoutConfiguration) {
    const TSyntheticExeGame g = BuildSyntheticExeGame();
    TGameDir dir;
    for (const TDemoFile& f : g.Files) dir.Write(f.Name, f.Bytes);
    TTempDir home;
    TStartupRun run =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.DMO"}, {"ok", "ok", "ok"}, "[viewer]\n", home.path());
    ASSERT_TRUE(run.HandedOver) << run.Report();
    EXPECT_NE(run.Log.find("  MAPHEAD at 110000: refused, level 0: its header lies outside the map file."),
              std::string::npos);
    EXPECT_NE(run.Log.find("  DICT at 125000 with the xGAHEAD at 120000: refused"), std::string::npos);
    TIniParser remembered;
    remembered.LoadIniFile(TSource(home / "quillmap/Quillmap.INI"), true);
    const std::string section = remembered.GetString("E.DMO", std::to_string(g.UnpackedSize), "");
    ASSERT_EQ(section, "SCANNED_GAME_" + std::to_string(g.UnpackedSize));
    EXPECT_EQ(remembered.GetInt(section, "xgadict_pos", 0), g.DictPos);
    EXPECT_EQ(remembered.GetInt(section, "xgahead_pos", 0), g.HeadPos);
    EXPECT_EQ(remembered.GetInt(section, "xgahead_siz", 0), g.HeadSize);
    EXPECT_EQ(remembered.GetInt(section, "maphead_pos", 0), g.MapheadPos);
    EXPECT_EQ(remembered.GetInt(section, "tileinfo_pos", 0), g.TileInfoPos);
    EXPECT_EQ(remembered.GetInt(section, "tileinfo_siz", 0), g.TileInfoSize);
    ASSERT_TRUE(run.state.Game.TileInfo);
    EXPECT_EQ(run.state.Game.TileInfo->TopPlane, DemoTileSides().Top);
    EXPECT_EQ(Pictures(run.state.Game).size(), 3u);
}

// A user configuration that cannot be written: the game opens all the same,
// and a message box (and the log) says why it was not remembered.
TEST(FoundGame, ReadOnlyUserConfigurationKeepsTheGame) {
    const TSyntheticExeGame g = BuildSyntheticExeGame();
    TGameDir dir;
    for (const TDemoFile& f : g.Files) dir.Write(f.Name, f.Bytes);
    TTempDir home;
    std::filesystem::create_directories(home / "quillmap");
    WriteFileBytes(home / "quillmap/Quillmap.INI", {'[', 'v', ']', '\n'});
    std::filesystem::permissions(home / "quillmap/Quillmap.INI", std::filesystem::perms::owner_read);
    TStartupRun run =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.DMO"}, {"ok", "ok", "ok"}, "[viewer]\n", home.path());
    EXPECT_TRUE(run.HandedOver);
    EXPECT_NE(run.Log.find("Couldn't save the game section \"SCANNED_GAME_" + std::to_string(g.UnpackedSize) +
                           "\": Can't write the user configuration \"" + home / "quillmap/Quillmap.INI" +
                           "\" (it is read-only)."),
              std::string::npos)
        << run.Log;
    EXPECT_EQ(run.UserConfig, "[v]\n");
    EXPECT_NE(run.Dialogs.find("Can't write the user configuration"), std::string::npos) << run.Dialogs;
    EXPECT_NE(run.Dialogs.find("the next start will scan for it again"), std::string::npos) << run.Dialogs;

    // A directory where the file belongs: the same.
    TTempDir other;
    std::filesystem::create_directories(other / "quillmap/Quillmap.INI");
    TStartupRun blocked =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.DMO"}, {"ok", "ok", "ok"}, "[viewer]\n", other.path());
    EXPECT_TRUE(blocked.HandedOver);
    EXPECT_NE(blocked.Dialogs.find("(not a file)"), std::string::npos) << blocked.Dialogs;
    EXPECT_NE(blocked.Dialogs.find("the next start will scan for it again"), std::string::npos) << blocked.Dialogs;
}

// A byte-identical backup of the executable beside the game gives the same
// working set under another name: one game, found and opened.
TEST(FoundGame, ABackupCopyOfTheExecutableIsTheSameGame) {
    const TSyntheticExeGame g = BuildSyntheticExeGame();
    TGameDir dir;
    std::string exe;
    for (const TDemoFile& f : g.Files) {
        dir.Write(f.Name, f.Bytes);
        if (UpperCase(SplitPath(f.Name).Ext) == "EXE") {
            dir.Write("BACKUP.EXE", f.Bytes);
            exe = f.Name;
        }
    }
    ASSERT_FALSE(exe.empty());
    TStartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.DMO"}, {"ok", "ok", "ok"}, "[viewer]\n");
    EXPECT_TRUE(run.HandedOver) << run.Report();
    EXPECT_EQ(run.Log.find("none is chosen"), std::string::npos) << run.Log;
    EXPECT_NE(run.Log.find("gives the same game as"), std::string::npos) << run.Log;
}

}  // namespace

namespace {
// A user configuration that cannot be read is named in the log; the shipped
// configuration still serves.
TEST(FoundGame, UnreadableUserConfigurationIsReported) {
    QUILL_NEEDS_DATA("keen4");
    TGameDir dir;
    dir.CopyFrom("keen4", {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "KEEN4E.EXE"});
    TTempDir home;
    std::filesystem::create_directories(home / "quillmap");
    WriteFileBytes(home / "quillmap/Quillmap.INI", {'[', 'v', ']', '\n'});
    std::filesystem::permissions(home / "quillmap/Quillmap.INI", std::filesystem::perms::none);
    TStartupRun run =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"},
                     ReadFileText(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"), home.path());
    std::filesystem::permissions(home / "quillmap/Quillmap.INI", std::filesystem::perms::owner_all);
    EXPECT_TRUE(run.HandedOver);
    EXPECT_NE(run.Log.find("Can't read the user configuration \"" + home / "quillmap/Quillmap.INI" + "\""),
              std::string::npos)
        << run.Log;
}
}  // namespace
