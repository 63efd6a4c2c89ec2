// Whole runs on real and demo data under the scripted platform: start-up,
// the viewer's frames at two scales, a level change and the export keys.
// The pixel checksums belong to screenshots and level images that were
// looked at: Keen 4's "ShadowLands" and "Border Village", Keen Dreams'
// first two levels, the demo game's "Grassy Hills" and "Brick Castle".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "graphics/export_all.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "config/log.h"
#include "image/image_module.h"
#include "map_files.h"
#include "maps/level.h"
#include "maps/maphead.h"
#include "maps/map_writer.h"
#include "platform/script.h"
#include "resources/embedded_images.h"
#include "scene/cell_shows.h"
#include "scene/level_scene.h"
#include "startup_test_support.h"
#include "test_support.h"
#include "viewer_test_support.h"

namespace fs = std::filesystem;

namespace {
const std::string kConfig = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

struct TViewerRun {
    int Status = -1;
    std::string Dialogs;  // the lines the scripted dialogs printed
    std::string Log;
    TViewerState state;
};

// Start-up and viewer in this process, with the current directory `cwd`.
TViewerRun RunScripted(const std::string& mapFile, const std::string& script, const std::string& cwd) {
    RegisterEmbeddedImages();
    InitImageModule();
    TViewerRun run;
    auto platform = std::make_shared<TScriptPlatform>(ParseScript(script).value(),
                                                      [&run](const std::string& line) { run.Dialogs += line + "\n"; });
    TScriptPlatform::Install(platform);
    const fs::path old = fs::current_path();
    fs::current_path(cwd);
    {
        TLogCapture capture;
        if (RunStartup({"quillmap", mapFile}, run.state, kConfig)) run.Status = RunViewer(run.state);
        run.Log = capture.Text();
    }
    fs::current_path(old);
    TScriptPlatform::Uninstall();
    return run;
}

struct TPicture {
    const char* File;
    uint64_t Hash;
};

// With QUILLMAP_KEEP_OUTPUT naming a directory, the pictures are copied
// there (as <test>-<file>) to be looked at.
void ExpectPictures(const TTempDir& dir, const std::vector<TPicture>& pictures) {
    const char* keep = std::getenv("QUILLMAP_KEEP_OUTPUT");
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const TPicture& p : pictures) {
        if (keep)
            fs::copy_file(dir / p.File, fs::path(keep) / (test + "-" + p.File), fs::copy_options::overwrite_existing);
    }
    for (const TPicture& p : pictures)
        EXPECT_EQ(PngPixelHash(dir / p.File), p.Hash) << p.File << ": 0x" << std::hex << PngPixelHash(dir / p.File);
}

// Key S first hides the status line, and the wait after F3 lets its notice
// go, so the frames are the level's alone (as when they were looked at).
const char* const kShowTwoScalesAndGrabTheNextLevel =
    "key S\n"
    "wait 100\n"
    "screenshot level0-scale1.png\n"
    "key F6\n"
    "wait 100\n"
    "screenshot level0-scale2.png\n"
    "key PageDown\n"
    "wait 100\n"
    "key F3\n"
    "wait 100\n"
    "wait 4000\n";

TEST(ViewerEndToEnd, Keen4AsShipped) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir cwd;
    TViewerRun run = RunScripted(DataPath("keen4/GAMEMAPS.CK4"),
                                 std::string("answer ok\n") + kShowTwoScalesAndGrabTheNextLevel, cwd.path());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Dialogs,
              "confirm info | KESTREL Level Viewer v1.0 - Commander Keen 4 v1.4 (shareware) | Do you wish to use "
              "the built-in TileInfo data? | ok\n");
    EXPECT_NE(run.Log.find("Trying to read tile graphics... done.\n"), std::string::npos);
    EXPECT_EQ(run.state.LevelNumber, 1);
    EXPECT_EQ(run.state.Scale, 2);
    ExpectPictures(cwd, {{"level0-scale1.png", 0xcf4558b1097525d2ull},
                         {"level0-scale2.png", 0x2563da05716efc26ull},
                         {"Level 1.png", 0xc0185196bded0db9ull}});
    TBitmapPtr level = LoadBitmapURL(TSource(cwd / "Level 1.png"));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->FWidth, 16 * run.state.CurrentLevel->Width);
    EXPECT_EQ(level->FColorTable->size(), 17u);  // the EGA colours and the transparent entry
}

TEST(ViewerEndToEnd, KeenDreams) {
    QUILL_NEEDS_DATA("kdreams");
    TTempDir cwd;
    TViewerRun run = RunScripted(DataPath("kdreams/KDREAMS.MAP"), kShowTwoScalesAndGrabTheNextLevel, cwd.path());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.state.LevelNumber, 1);
    ExpectPictures(cwd, {{"level0-scale1.png", 0x7a7d354befac5e9aull},
                         {"level0-scale2.png", 0x8973e517ecefba9eull},
                         {"Level 1.png", 0x4ed36da1702c03c6ull}});
}

// Keen 4's "Border Village" with foreground values past the masked tiles:
// the screen shows each as its hexadecimal number, and so must F3's
// picture, pixel for pixel, but on the cells of objects the screen shows as
// icons or markers' labels, which F3 leaves out (the picture's transparent
// pixels are the window's purple).
TEST(ViewerEndToEnd, F3ShowsWhatTheScreenShowsForValuesPastTheTilesets) {
    QUILL_NEEDS_DATA("keen4-files");
    TGameDir game;
    CopyKeen4Files(game);
    const std::vector<uint8_t> maphead = ReadFileBytes(game / "MAPHEAD.CK4");
    const std::vector<uint8_t> gamemaps = ReadFileBytes(game / "GAMEMAPS.CK4");
    TLevelPtr level;
    {
        TLogCapture log;
        level =
            DecodeMapBytes(gamemaps, LoadMaphead(TSource(game / "MAPHEAD.CK4")).value(), 1, TMapEncoding::Carmack).Map;
    }
    ASSERT_TRUE(level);
    ASSERT_GE(level->Width, 8);
    TLevel changed{level->Width, level->Height, level->Name, level->Planes};
    struct TCell {
        int x, y;
        uint16_t value;
    };
    const TCell cells[] = {{3, 3, 3000}, {5, 3, 0xFFFF}};
    for (const TCell& c : cells) changed.Planes[1][static_cast<size_t>(c.y) * level->Width + c.x] = c.value;
    auto update = UpdateMapSet({gamemaps, maphead, TMapEncoding::Carmack, nullptr}, {{uint8_t{1}, changed}});
    ASSERT_TRUE(update) << update.error();
    game.Write("GAMEMAPS.CK4", update->Files.Gamemaps);
    game.Write("MAPHEAD.CK4", update->Files.Maphead);

    TTempDir cwd;
    TViewerRun run = RunScripted(game / "GAMEMAPS.CK4",
                                 "key S\nkey PageDown\nwait 100\nscreenshot screen.png\n"
                                 "key F3\nwait 100\n",
                                 cwd.path());
    ASSERT_EQ(run.Status, 0) << run.Dialogs;
    ASSERT_EQ(run.state.LevelNumber, 1);
    TPixmapPtr screen = ReadPngPixels(cwd / "screen.png");
    TBitmapPtr picture = LoadBitmapURL(TSource(cwd / "Level 1.png"));
    ASSERT_TRUE(screen && picture);
    ASSERT_EQ(picture->FWidth, 16 * level->Width);
    const TColorTable& colors = *picture->FColorTable;
    auto shown = [&](int x, int y) {
        const uint32_t c = colors.at(picture->FPixels[static_cast<size_t>(y) * picture->FWidth + x]);
        return c >> 24 == 0 ? kPurple : c;
    };
    // The cells of the changed values hold the digits' black and white only.
    for (const TCell& c : cells) {
        int black = 0, white = 0;
        for (int v = 0; v < 16; ++v)
            for (int u = 0; u < 16; ++u) {
                const uint32_t p = screen->GetPixel(16 * c.x + u, 16 * c.y + v);
                black += p == 0xFF000000u;
                white += p == 0xFFFFFFFFu;
            }
        EXPECT_EQ(black + white, 256) << c.value;
        EXPECT_GT(black, 40) << c.value;
    }
    std::set<std::pair<int, int>> marked;
    for (const TSceneObject& o : LevelObjects(*run.state.CurrentLevel, run.state.Graphics))
        if (CellShows(run.state.Game, run.state.Graphics, TCellLayer::Objects, o.Value).What != TCellPicture::Sprite)
            marked.insert({o.X, o.Y});
    EXPECT_FALSE(marked.empty());
    const int width = std::min(screen->Width(), picture->FWidth), height = std::min(screen->Height(), picture->FHeight);
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!marked.count({x / 16, y / 16}) && screen->GetPixel(x, y) != shown(x, y) && differ++ == 0)
                ADD_FAILURE() << "first difference at (" << x << ", " << y << "): screen 0x" << std::hex
                              << screen->GetPixel(x, y) << ", picture 0x" << shown(x, y);
    EXPECT_EQ(differ, 0);
}

#ifdef QUILLMAP_DEMO_DIR
TEST(ViewerEndToEnd, DemoGame) {
    TTempDir cwd, exported, direct;
    const std::string script = std::string("answer ok\n") + kShowTwoScalesAndGrabTheNextLevel +
                               "key Tab\nwait 60\nscreenshot level1-icons.png\n"
                               "key F2\nwait 60\n"
                               "key F4\nanswer-dir " +
                               exported.path() + "\nwait 60\n";
    TViewerRun run = RunScripted(std::string(QUILLMAP_DEMO_DIR) + "/GAMEMAPS.DMO", script, cwd.path());
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Log.find("Sprite section = sprites\nLoading sprite 0 for object 1\n"), std::string::npos);
    ExpectPictures(cwd, {{"level0-scale1.png", 0x84b301b2581909a8ull},
                         {"level0-scale2.png", 0x990f19f090f29b86ull},
                         {"level1-icons.png", 0xf4fe1a1b6a56a52eull},
                         {"Level 1.png", 0x9b5d618199bf0b77ull},
                         {"Level 1 Plane 4.png", 0x4fdc0531e263e270ull}});
    EXPECT_EQ(FilesIn(cwd.path()),
              (std::set<std::string>{"level0-scale1.png", "level0-scale2.png", "level1-icons.png", "Level 1.png",
                                     "Level 1 Plane 0.png", "Level 1 Plane 1.png", "Level 1 Plane 2.png",
                                     "Level 1 Plane 3.png", "Level 1 Plane 4.png"}));
    // F4 wrote what the archive's export writes.
    TLogCapture log;
    EXPECT_TRUE(ExportAllGraphics(*run.state.Game.Graphics, direct.path()));
    const std::set<std::string> files = FilesIn(exported.path());
    EXPECT_EQ(files, FilesIn(direct.path()));
    EXPECT_FALSE(files.empty());
    for (const std::string& name : files)
        EXPECT_EQ(ReadFileBytes(exported / name), ReadFileBytes(direct / name)) << name;
}
#endif

}  // namespace

// F9 on Keen 4's level 1: the scripted platform prints the DOSBox start
// (detached: the viewer goes on) over the playable copy of the game's folder
// as it is, whose configuration starts the level on screen; without DOSBox
// a message says what to install.
TEST(ViewerEndToEnd, F9PlaysTheLevelOnScreen) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir cwd, bin, cache;
    const std::string dosbox = bin / "dosbox";
    WriteFileBytes(dosbox, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
    fs::permissions(dosbox, fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    const std::string keptCache = oldCache ? oldCache : "";
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);

    setenv("PATH", bin.path().c_str(), 1);
    TViewerRun run =
        RunScripted(DataPath("keen4/GAMEMAPS.CK4"), "answer ok\nkey PageDown\nkey F9\nwait 100\n", cwd.path());
    const std::string folder = cache.path() + "/quillmap/play/keen4e_v14";
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Dialogs.find("start detached | " + dosbox + " | -conf | " + folder + ".conf\n"), std::string::npos)
        << run.Dialogs;
    const std::string conf = ReadFileText(folder + ".conf");
    EXPECT_NE(conf.find("mount c \"" + folder + "\"\n"), std::string::npos) << conf;
    EXPECT_NE(conf.find("\nKEEN4E.EXE /TEDLEVEL 1\n"), std::string::npos) << conf;
    EXPECT_EQ(ReadFileBytes(folder + "/GAMEMAPS.CK4"), ReadFileBytes(DataPath("keen4/GAMEMAPS.CK4")));

    setenv("PATH", "/nonexistent", 1);
    TViewerRun without =
        RunScripted(DataPath("keen4/GAMEMAPS.CK4"), "answer ok\nkey F9\nanswer ok\nwait 100\n", cwd.path());
    EXPECT_EQ(without.Dialogs.find("start"), std::string::npos) << without.Dialogs;
    EXPECT_NE(without.Dialogs.find("apt-get install dosbox"), std::string::npos) << without.Dialogs;

    setenv("PATH", oldPath.c_str(), 1);
    if (oldCache) setenv("XDG_CACHE_HOME", keptCache.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
}
