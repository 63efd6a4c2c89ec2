// The export commands on a made-up game: the level images of F2 and F3 with
// their palettes and contents, F4's requester and what it writes, and the
// page file standing in for missing tilesets.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "graphics/export_all.h"
#include "app/level_grab.h"
#include "app/viewer.h"
#include "app/virtual_draw.h"
#include "game/load_game.h"
#include "pagefile/vswap.h"
#include "scene/level_layers.h"
#include "platform/fs.h"
#include "scratch_disk.h"
#include "test_support.h"
#include "viewer_test_support.h"
#include "vswap_writer.h"

namespace fs = std::filesystem;

namespace {
constexpr uint8_t kSpriteIndex = 5;

// Runs the test in a fresh current directory, where the level images go.
class TInTempDir {
public:
    TInTempDir() : old_(fs::current_path()) { fs::current_path(dir_.path()); }
    ~TInTempDir() { fs::current_path(old_); }
    std::string operator/(const std::string& name) const { return dir_ / name; }
    const std::string& path() const { return dir_.path(); }

private:
    TTempDir dir_;
    fs::path old_;
};

// A 3 x 2 level: background 1; foreground 2 at (0, 0); object 3 (with a
// sprite of 32 x 16 in index 5) at (1, 0); object 200 at (2, 1); TileInfo
// with a top side on foreground 2.
void MakeRichLevel(TViewerHarness& h, bool withSprite = true) {
    h.SetLevel(3, 2, 1);
    h.SetCell(0, 0, 1, 2);
    h.SetCell(1, 0, 2, 3);
    h.SetCell(2, 1, 2, 200);
    if (withSprite) {
        h.AddSprite(3, 32, 16, 0xFF00FF00, 0, 0);
        std::fill(h.state.Graphics.Objects[3].Bitmap->FPixels.begin(),
                  h.state.Graphics.Objects[3].Bitmap->FPixels.end(), kSpriteIndex);
    }
    auto info = std::make_shared<TTileInfo>();
    info->TopPlane = {0, 0, 1};
    info->RightPlane = info->BottomPlane = info->LeftPlane = {0, 0, 0};
    h.state.Game.TileInfo = info;
}

TEST(LevelGrab, F2WritesEveryUsedLayerOverTheTilePalette) {
    TInTempDir cwd;
    TViewerHarness h;
    MakeRichLevel(h);
    h.state.LevelNumber = 3;
    h.Keys->Press(KEY_F2);
    h.Keys->Press(KEY_F3);  // not run in the same iteration as F2
    {
        TLogCapture log;
        ViewerIteration(h.state);
        const std::string notice = "Wrote 5 files (Level 3 Plane *.png) to " + fs::current_path().string();
        EXPECT_EQ(h.state.Notice, notice);
        EXPECT_NE(log.Text().find(notice + "\n"), std::string::npos);
    }
    EXPECT_EQ(FilesIn(cwd.path()),
              (std::set<std::string>{"Level 3 Plane 0.png", "Level 3 Plane 1.png", "Level 3 Plane 2.png",
                                     "Level 3 Plane 3.png", "Level 3 Plane 4.png"}));
    for (int layer = 0; layer < 5; ++layer) {
        SCOPED_TRACE(layer);
        TBitmapPtr image = LoadBitmapURL(TSource(cwd / LevelPlaneFileName(3, layer)));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->FWidth, 48);
        EXPECT_EQ(image->FHeight, 32);
        // The tiles' 16 colours and the transparent entry 16.
        ASSERT_EQ(image->FColorTable->size(), 17u);
        for (int i = 0; i < 16; ++i) EXPECT_EQ((*image->FColorTable)[i], UnmaskedColor(i));
        EXPECT_EQ((*image->FColorTable)[16] >> 24, 0u);
    }
    TBitmapPtr objects = LoadBitmapURL(TSource(cwd / LevelPlaneFileName(3, 2)));
    EXPECT_EQ(objects->FPixels[0 * 48 + 16 + 12], 16);             // object 3 is its sprite: no icon under it
    const uint8_t white = objects->FPixels[16 * 48 + 32];          // digit 0 of 00C8, top-left pixel
    EXPECT_EQ((*objects->FColorTable)[white], UnmaskedColor(15));  // nearest tile colour to white
    TBitmapPtr overlay = LoadBitmapURL(TSource(cwd / LevelPlaneFileName(3, 3)));
    EXPECT_NE(overlay->FPixels[5], 16);       // the top line over foreground 2
    EXPECT_EQ(overlay->FPixels[48 + 5], 16);  // nothing below it
    TBitmapPtr sprites = LoadBitmapURL(TSource(cwd / LevelPlaneFileName(3, 4)));
    EXPECT_EQ(sprites->FPixels[16 + 20], kSpriteIndex);
    EXPECT_EQ(sprites->FPixels[15], 16);
}

TEST(LevelGrab, F2LeavesOutLayersThatAreNotUsed) {
    struct TCase {
        const char* What;
        bool TileInfo;
        std::set<std::string> Files;
    };
    const TCase cases[] = {
        {"background only", false, {"Level 0 Plane 0.png"}},
        {"TileInfo without any icon", true, {"Level 0 Plane 0.png", "Level 0 Plane 3.png"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TInTempDir cwd;
        TViewerHarness h;
        h.SetLevel(64, 64, 1);
        if (c.TileInfo) h.state.Game.TileInfo = std::make_shared<TTileInfo>();
        TLogCapture log;  // the notice is logged
        GrabLevel(h.state, false);
        EXPECT_EQ(FilesIn(cwd.path()), c.Files);
        TBitmapPtr image = LoadBitmapURL(TSource(cwd / "Level 0 Plane 0.png"));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->FWidth, 1024);
        EXPECT_EQ(image->FHeight, 1024);
    }
}

TEST(LevelGrab, F3ComposesBackgroundForegroundAndSpritesOnly) {
    TInTempDir cwd;
    TViewerHarness h;
    MakeRichLevel(h);
    h.state.Scale = 2;
    SetDrawScale(h.state, 2);
    h.state.HiddenLayers = {true, true, true, true};  // the grab ignores the screen's settings
    h.Keys->Press(KEY_F3);
    {
        TLogCapture log;
        ViewerIteration(h.state);
    }
    EXPECT_EQ(h.state.Notice, "Wrote Level 0.png to " + fs::current_path().string());
    EXPECT_EQ(FilesIn(cwd.path()), (std::set<std::string>{"Level 0.png"}));
    TBitmapPtr image = LoadBitmapURL(TSource(cwd / "Level 0.png"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->FWidth, 48);
    auto at = [&](int x, int y) { return image->FPixels[static_cast<size_t>(y) * 48 + x]; };
    EXPECT_EQ(at(2, 5), 1);              // background through the foreground's transparent half
    EXPECT_EQ(at(12, 5), 2);             // foreground
    EXPECT_EQ(at(20, 5), kSpriteIndex);  // the sprite over object 3's cell, no icon below it
    EXPECT_EQ(at(40, 5), kSpriteIndex);  // and reaching into the next cell
    EXPECT_EQ(at(40, 20), 1);            // object 200: no number
    EXPECT_EQ(at(12, 0), 2);             // no TileInfo icon over the foreground
    // The notice was the last frame shown, at scale 1; the scale is back.
    const TPixmapPtr& shown = h.Video->ShownFrame();
    ASSERT_TRUE(shown);
    int lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 300; ++x) lit += shown->GetPixel(x, y) != kPurple;
    EXPECT_GT(lit, 100);
    EXPECT_EQ(shown->GetPixel(320, 240), kPurple);
    EXPECT_EQ(h.state.Scale, 2);
    EXPECT_EQ(VirtualWidth(), 320);
}

TEST(LevelGrab, SpritesAreNotPlacedWithoutTheirImage) {
    TInTempDir cwd;
    TViewerHarness h;
    MakeRichLevel(h, false);
    TLevelLayers layers = BuildLevelLayers(h.state.Game, h.state.Graphics, h.state.CurrentLevel.get());
    EXPECT_FALSE(layers.Used[4]);
    EXPECT_TRUE(layers.Used[1] && layers.Used[2] && layers.Used[3]);
    EXPECT_EQ(layers.Layers[2]->FPixels[0 * 48 + 16 + 12], 3);  // without its sprite object 3 is an icon: masked tile 3
    EXPECT_EQ(layers.Layers[2]->FPixels[0 * 48 + 16 + 2], 16);  // its transparent half
    h.state.CurrentLevel = nullptr;
    EXPECT_FALSE(BuildLevelLayers(h.state.Game, h.state.Graphics, h.state.CurrentLevel.get()).Layers[0]);
}

TEST(LevelGrab, OnlyAMaskedTilesetGivesThePaletteOfTheMaskedTiles) {
    TInTempDir cwd;
    TViewerHarness h;
    MakeRichLevel(h);
    h.state.Graphics.UnmaskedTiles = nullptr;
    GrabLevel(h.state, true);
    TBitmapPtr image = LoadBitmapURL(TSource(cwd / "Level 0.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FColorTable->size(), 18u);  // 17 masked entries and the transparent one
    EXPECT_EQ(image->FPixels[12 + 5 * 48], 2);
    EXPECT_EQ(image->FPixels[2 + 5 * 48], 16);  // the masked tiles' own transparent entry
}

TEST(ExportCommand, CancelledRequesterWritesNothingAndShowsNoNotice) {
    TInTempDir cwd;
    TViewerHarness h;
    h.SetLevel(2, 2, 1);
    h.state.Game.Graphics = std::make_shared<const TGraphics>();
    ViewerIteration(h.state);
    const int flips = h.Video->Flips();
    h.Keys->Press(KEY_F4);
    ViewerIteration(h.state);
    ASSERT_EQ(h.Dialogs->Shown.size(), 1u);
    EXPECT_EQ(h.Dialogs->Shown[0].kind, "dir");
    EXPECT_EQ(h.Dialogs->Shown[0].Text, "Where do you want to export the images?");
    EXPECT_EQ(h.Video->Flips(), flips);
    EXPECT_TRUE(FilesIn(cwd.path()).empty());
    EXPECT_TRUE(h.state.Redraw);
}

std::vector<uint8_t> SmallPageFile() {
    std::vector<std::vector<uint8_t>> pages;
    for (int wall = 0; wall < 4; ++wall) {
        std::vector<uint8_t> page(4096);
        for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(wall * 3 + (i % 64 < 32 ? 1 : 2));
        pages.push_back(page);
    }
    pages.push_back(EncodeSpritePage(20, {TSpriteColumn{{TSpritePost{4, {7, 8, 9}}}}}));
    pages.push_back(std::vector<uint8_t>(100, 128));
    pages.push_back(EncodeSoundTable({{0, 100}}));
    return BuildVSwap(4, 5, pages);
}

TEST(ExportCommand, IntoADirectoryWritesTheArchiveAndThePageFile) {
    TInTempDir cwd;
    TTempDir out, direct;
    TLogCapture log;
    TViewerHarness h;
    h.SetLevel(2, 2, 1);
    h.state.Game.Graphics = std::make_shared<const TGraphics>();
    WriteFileBytes(cwd / "VSWAP.TST", SmallPageFile());
    h.state.Graphics.VSwap = LoadVSwap(TSource(cwd / "VSWAP.TST")).value();
    ASSERT_TRUE(h.state.Graphics.VSwap);
    h.Dialogs->Answers = {out.path()};
    h.Keys->Press(KEY_F4);
    ViewerIteration(h.state);

    EXPECT_TRUE(ExportAllGraphics(*h.state.Game.Graphics, direct.path()));
    ASSERT_TRUE(h.state.Graphics.VSwap->Export(direct.path(), ReaderColors(h.state.Game)).ok());
    const std::set<std::string> files = FilesIn(out.path());
    EXPECT_EQ(files, FilesIn(direct.path()));
    EXPECT_TRUE(files.count("wall3.png") && files.count("sprite0.png") && files.count("sound0.wav"));
    for (const std::string& name : files) EXPECT_EQ(ReadFileBytes(out / name), ReadFileBytes(direct / name)) << name;
}

// F2, F3 and F4 into a place that takes no file: one box says how many files
// could not be written and names the first; nothing half-written stays.
TEST(ExportCommand, UnwritableDirectoryGivesOneNotice) {
    struct TCase {
        const char* What;
        int key;
        bool ReadOnlyDisk;  // a read-only file system, else an injected failure
    } cases[] = {{"F4, injected", KEY_F4, false},
                 {"F2, injected", KEY_F2, false},
                 {"F3, injected", KEY_F3, false},
                 {"F4, read-only disk", KEY_F4, true},
                 {"F3, read-only disk", KEY_F3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TInTempDir cwd;
        TScratchDisk disk(TScratchDisk::TKind::ReadOnly);
        if (c.ReadOnlyDisk && !disk.Usable()) continue;  // mounting is not permitted here
        // No home and no XDG folders: a grab has no pictures folder to go to instead.
        TScopedEnv home("HOME", nullptr), data("XDG_DATA_HOME", nullptr), config("XDG_CONFIG_HOME", nullptr);
        const std::string target = c.ReadOnlyDisk ? disk.path() : cwd.path() + "/out";
        ASSERT_TRUE(CreateDirectories(cwd.path() + "/out"));
        TLogCapture log;
        TViewerHarness h;
        MakeRichLevel(h);
        WriteFileBytes(cwd / "VSWAP.TST", SmallPageFile());
        h.state.Game.Graphics = std::make_shared<const TGraphics>();
        h.state.Graphics.VSwap = LoadVSwap(TSource(cwd / "VSWAP.TST")).value();
        h.Dialogs->Answers = {target};
        TWriteFaultScope fault([&](const std::string&, TFileWriteStep step) {
            return !c.ReadOnlyDisk && step == TFileWriteStep::Open ? EACCES : 0;
        });
        std::filesystem::path back = std::filesystem::current_path();
        if (c.key != KEY_F4) std::filesystem::current_path(target);  // the grab writes into the current directory
        h.Keys->Press(c.key);
        ViewerIteration(h.state);
        std::filesystem::current_path(back);
        std::vector<std::string> notices;
        for (const auto& shown : h.Dialogs->Shown)
            if (shown.kind == "notify") notices.push_back(shown.Text);
        ASSERT_EQ(notices.size(), 1u);
        const size_t files = c.key == KEY_F4 ? 4 + 1 + 1 : c.key == KEY_F2 ? 5 : 1;  // walls, sprite, sound; layers
        const std::string reason = c.ReadOnlyDisk ? "Read-only file system" : "Permission denied";
        EXPECT_EQ(notices[0].substr(0, notices[0].find(": ")),
                  std::to_string(files) + (files == 1 ? " file" : " files") + " could not be written.\n\nThe first");
        EXPECT_NE(notices[0].find(": " + reason), std::string::npos) << notices[0];
        EXPECT_TRUE(FilesIn(target).empty());
    }
}

// An installed copy's folder takes no file: F2 and F3 write into the
// user's pictures folder then, and the notice and the log say where and why.
TEST(LevelGrab, AProgramFolderThatCannotBeWrittenSendsTheImagesToThePicturesFolder) {
    TInTempDir cwd;
    TScratchDisk disk(TScratchDisk::TKind::ReadOnly);
    if (!disk.Usable()) GTEST_SKIP() << "mounting is not permitted here";
    TTempDir home;
    TScopedEnv h("HOME", home.path().c_str());
    TScopedEnv config("XDG_CONFIG_HOME", nullptr);
    TLogCapture log;
    TViewerHarness viewer;
    MakeRichLevel(viewer);
    viewer.state.LevelNumber = 4;
    std::filesystem::current_path(disk.path());
    const TLevelImageDir out = ChooseLevelImageDir();
    GrabLevel(viewer.state, true);
    std::filesystem::current_path(cwd.path());
    EXPECT_EQ(out.Dir, home / "Pictures");
    EXPECT_TRUE(viewer.Dialogs->Shown.empty());
    EXPECT_EQ(FilesIn(home / "Pictures"), (std::set<std::string>{"Level 4.png"}));
    const std::string notice =
        "Wrote Level 4.png to " + home / "Pictures" + " (the program's folder " + disk.path() + " cannot be written)";
    EXPECT_EQ(viewer.state.Notice, notice);
    EXPECT_NE(log.Text().find(notice + "\n"), std::string::npos) << log.Text();
    EXPECT_TRUE(FilesIn(disk.path()).empty());
}

TEST(PageFileFallback, WallsStandInForMissingTilesets) {
    struct TCase {
        const char* File;  // name on disk
        bool Found;
    };
    const TCase cases[] = {{"VSWAP.TST", true}, {"vswap.tst", true}, {"GFXTILES.TST", true}, {"OTHER.TST", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TTempDir game;
        TLogCapture log;
        TViewerHarness h;
        h.SetLevel(2, 2, 1);
        h.state.Game.Graphics = std::make_shared<const TGraphics>();  // no layout: no tilesets
        h.state.Graphics.UnmaskedTiles = h.state.Graphics.MaskedTiles = nullptr;
        h.state.TileImage = h.state.MaskedImage = nullptr;
        h.state.Game.MapDir = game.path() + "/";
        h.state.Game.Suffix = ".TST";
        WriteFileBytes(game / c.File, SmallPageFile());
        LocatePageFile(h.state.Game);  // the loader's step: found and read once
        EXPECT_EQ(BuildViewerImages(h.state), c.Found);
        if (!c.Found) {
            EXPECT_NE(log.Body().find("Trying to read tile graphics... ERROR!\nNo tile graphics? Displaying maps "
                                      "without them is pointless. Goodbye!\n"),
                      std::string::npos);
            ASSERT_EQ(h.Dialogs->Shown.size(), 1u);
            EXPECT_EQ(h.Dialogs->Shown[0].Text, "ERROR: Couldn't load tile graphics!");
            EXPECT_FALSE(h.Dialogs->Shown[0].Serious);
            continue;
        }
        ASSERT_TRUE(h.state.Graphics.VSwap);
        EXPECT_EQ(h.state.Graphics.UnmaskedCount, 3);  // a blank tile and walls 0 and 2
        EXPECT_EQ(h.state.Graphics.MaskedCount, 1);
        ASSERT_TRUE(h.state.TileImage && h.state.MaskedImage);
        EXPECT_EQ(h.state.TileImage->Frames(), 3);
        // Tile 2 is wall page 2: index 7 in its top half, 8 in its bottom half.
        EXPECT_EQ(h.state.Graphics.UnmaskedTiles->FPixels[2 * 256 + 0], 7);
        EXPECT_EQ(h.state.Graphics.UnmaskedTiles->FPixels[2 * 256 + 15 * 16 + 15], 8);
        EXPECT_EQ(h.state.MaskedImage->Pixel(0, 3, 3) >> 24, 0u);
        EXPECT_NE(log.Body().find("Trying to read tile graphics... done.\n"), std::string::npos);
    }
}

}  // namespace
