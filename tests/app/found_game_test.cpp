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
        if (layers.Layers[l]) out.push_back(layers.Layers[l]->fPixels);
    return out;
}

TEST(FoundGame, Keen4WithoutItsSectionIsFoundRememberedAndReopened) {
    QUILL_NEEDS_DATA("keen4");
    GameDir dir;
    dir.CopyFrom("keen4", {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4", "KEEN4E.EXE"});
    TempDir home;
    // Scan: OK; open the found game: OK; its TileInfo: OK.
    StartupRun first = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok", "ok", "ok"}, ShippedWithoutKeen4(),
                                    home.path());
    ASSERT_TRUE(first.handedOver) << first.Report();
    const std::string saved = home / "quillmap/Quillmap.INI";
    EXPECT_NE(first.log.find("Saved the game section \"SCANNED_KEEN4E_263488\" to \"" + saved + "\"."),
              std::string::npos);
    EXPECT_NE(first.log.find("Reading locations from INI section \"SCANNED_KEEN4E_263488\"."), std::string::npos);
    EXPECT_EQ(first.userConfig.rfind("[E.CK4]\r\n263488 = SCANNED_KEEN4E_263488\r\n\r\n[SCANNED_KEEN4E_263488]\r\n", 0),
              0u)
        << first.userConfig;

    // The remembered section gives every position, size and layout value the
    // shipped one has (but the audio header's and dictionary's, which the
    // scan does not look for, and how the game is played and its limits,
    // which no scan can know).
    TIniParser remembered, shipped;
    remembered.LoadIniFile(Source(saved), true);
    shipped.LoadIniFile(Source(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"), true);
    for (const auto& [key, value] : shipped.SectionMap->at("KEEN4E_V14")) {
        if (key == "NAME" || key == "SPRITE_SECTION" || key.starts_with("AUDIO") || key.starts_with("PLAY_") ||
            key.starts_with("LIMIT_") || key == "EXECUTABLE")
            continue;
        EXPECT_EQ(remembered.GetString("SCANNED_KEEN4E_263488", key, "(missing)"), value) << key;
    }

    // The same game as the shipped configuration opens: layout, TileInfo and images.
    StartupRun configured = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"}, Shipped());
    ASSERT_TRUE(configured.handedOver);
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
    StartupRun second = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"}, ShippedWithoutKeen4(),
                                     home.path());
    ASSERT_TRUE(second.handedOver) << second.Report();
    EXPECT_EQ(second.log.find("MAPHEAD was NOT loaded!"), std::string::npos);
    EXPECT_EQ(second.dialogs,
              "confirm [KESTREL Level Viewer v1.0 - KEEN4E.EXE (found by the scan)] Do you wish to use the built-in "
              "TileInfo data? -> ok\n");
    EXPECT_NE(second.log.find("Reading locations from INI section \"SCANNED_KEEN4E_263488\"."), std::string::npos);
    EXPECT_EQ(second.userConfig, first.userConfig);  // nothing appended again
}

TEST(FoundGame, SyntheticPackedGameOpensWithoutConfiguration) {
    const SyntheticExeGame g = BuildSyntheticExeGame();
    GameDir dir;
    for (const DemoFile& f : g.Files) dir.Write(f.Name, f.Bytes);
    TempDir home;
    StartupRun run =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.DMO"}, {"ok", "ok", "ok"}, "[viewer]\n", home.path());
    ASSERT_TRUE(run.handedOver) << run.Report();
    EXPECT_NE(run.log.find("  MAPHEAD at 110000: refused, level 0: its header lies outside the map file."),
              std::string::npos);
    EXPECT_NE(run.log.find("  DICT at 125000 with the xGAHEAD at 120000: refused"), std::string::npos);
    TIniParser remembered;
    remembered.LoadIniFile(Source(home / "quillmap/Quillmap.INI"), true);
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
    const SyntheticExeGame g = BuildSyntheticExeGame();
    GameDir dir;
    for (const DemoFile& f : g.Files) dir.Write(f.Name, f.Bytes);
    TempDir home;
    std::filesystem::create_directories(home / "quillmap");
    WriteFileBytes(home / "quillmap/Quillmap.INI", {'[', 'v', ']', '\n'});
    std::filesystem::permissions(home / "quillmap/Quillmap.INI", std::filesystem::perms::owner_read);
    StartupRun run =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.DMO"}, {"ok", "ok", "ok"}, "[viewer]\n", home.path());
    EXPECT_TRUE(run.handedOver);
    EXPECT_NE(run.log.find("Couldn't save the game section \"SCANNED_GAME_" + std::to_string(g.UnpackedSize) +
                           "\": Can't write the user configuration \"" + home / "quillmap/Quillmap.INI" +
                           "\" (it is read-only)."),
              std::string::npos)
        << run.log;
    EXPECT_EQ(run.userConfig, "[v]\n");
    EXPECT_NE(run.dialogs.find("Can't write the user configuration"), std::string::npos) << run.dialogs;
    EXPECT_NE(run.dialogs.find("the next start will scan for it again"), std::string::npos) << run.dialogs;

    // A directory where the file belongs: the same.
    TempDir other;
    std::filesystem::create_directories(other / "quillmap/Quillmap.INI");
    StartupRun blocked =
        RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.DMO"}, {"ok", "ok", "ok"}, "[viewer]\n", other.path());
    EXPECT_TRUE(blocked.handedOver);
    EXPECT_NE(blocked.dialogs.find("(not a file)"), std::string::npos) << blocked.dialogs;
    EXPECT_NE(blocked.dialogs.find("the next start will scan for it again"), std::string::npos) << blocked.dialogs;
}

// A byte-identical backup of the executable beside the game gives the same
// working set under another name: one game, found and opened.
TEST(FoundGame, ABackupCopyOfTheExecutableIsTheSameGame) {
    const SyntheticExeGame g = BuildSyntheticExeGame();
    GameDir dir;
    std::string exe;
    for (const DemoFile& f : g.Files) {
        dir.Write(f.Name, f.Bytes);
        if (UpperCase(SplitPath(f.Name).ext) == "EXE") {
            dir.Write("BACKUP.EXE", f.Bytes);
            exe = f.Name;
        }
    }
    ASSERT_FALSE(exe.empty());
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.DMO"}, {"ok", "ok", "ok"}, "[viewer]\n");
    EXPECT_TRUE(run.handedOver) << run.Report();
    EXPECT_EQ(run.log.find("none is chosen"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("gives the same game as"), std::string::npos) << run.log;
}

}  // namespace

namespace {
// A user configuration that cannot be read is named in the log; the shipped
// configuration still serves.
TEST(FoundGame, UnreadableUserConfigurationIsReported) {
    QUILL_NEEDS_DATA("keen4");
    GameDir dir;
    dir.CopyFrom("keen4", {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "KEEN4E.EXE"});
    TempDir home;
    std::filesystem::create_directories(home / "quillmap");
    WriteFileBytes(home / "quillmap/Quillmap.INI", {'[', 'v', ']', '\n'});
    std::filesystem::permissions(home / "quillmap/Quillmap.INI", std::filesystem::perms::none);
    StartupRun run = RunStartupIn(dir, {kProgram, dir / "GAMEMAPS.CK4"}, {"ok"},
                                  ReadFileText(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"), home.path());
    std::filesystem::permissions(home / "quillmap/Quillmap.INI", std::filesystem::perms::owner_all);
    EXPECT_TRUE(run.handedOver);
    EXPECT_NE(run.log.find("Can't read the user configuration \"" + home / "quillmap/Quillmap.INI" + "\""),
              std::string::npos)
        << run.log;
}
}  // namespace
