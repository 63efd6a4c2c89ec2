// The mouse, the status line and the window's size over real levels, played
// by the scripted platform: after each step the scroll position and the
// scale, and the status line's words as the frame drew them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/pointer.h"
#include "app/startup.h"
#include "app/status_line.h"
#include "app/view.h"
#include "app/viewer.h"
#include "game/game_maps.h"
#include "maps/tile_info.h"
#include "image/image_module.h"
#include "platform/script.h"
#include "resources/embedded_images.h"
#include "scene/level_scene.h"
#include "test_support.h"
#include "viewer_test_support.h"

namespace fs = std::filesystem;

namespace {
const std::string kConfig = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

struct TView {
    int32_t ScrollX, ScrollY, Scale, width, height;
    bool operator==(const TView&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TView& v) {
    return out << "{" << v.ScrollX << ", " << v.ScrollY << ", scale " << v.Scale << ", " << v.width << " x " << v.height
               << "}";
}

struct TMouseRun {
    std::vector<TView> Views;  // each view the loop went through, once
    std::string Printed;       // the dialogs' and the texts commands' lines
    TViewerState state;
};

// The viewer's loop as RunViewer runs it, noting the view after every iteration.
TMouseRun RunMouse(const std::string& mapFile, const std::string& script) {
    RegisterEmbeddedImages();
    InitImageModule();
    TMouseRun run;
    auto platform = std::make_shared<TScriptPlatform>(ParseScript(script).value(),
                                                      [&run](const std::string& line) { run.Printed += line + "\n"; });
    TScriptPlatform::Install(platform);
    TTempDir cwd;
    const fs::path old = fs::current_path();
    fs::current_path(cwd.path());
    {
        TLogCapture log;
        if (RunStartup({"quillmap", mapFile}, run.state, kConfig) &&
            Video().Open(run.state.ScreenWidth, run.state.ScreenHeight, 0, run.state.ScreenHz)) {
            TViewerState& s = run.state;
            LoadLevel(s);
            if (BuildViewerImages(s)) {
                do {
                    const TView v{s.ScrollX, s.ScrollY, s.Scale, Video().Width(), Video().Height()};
                    if (run.Views.empty() || !(run.Views.back() == v)) run.Views.push_back(v);
                } while (ViewerIteration(s));
            }
        }
    }
    fs::current_path(old);
    TScriptPlatform::Uninstall();
    return run;
}

// The lines a "texts" command printed, each "text | ..." without its head.
std::vector<std::string> Texts(const std::string& printed) {
    std::vector<std::string> texts;
    size_t at = 0;
    while ((at = printed.find("text | ", at)) != std::string::npos) {
        const size_t end = printed.find('\n', at);
        texts.push_back(printed.substr(at + 7, end - at - 7));
        at = end;
    }
    return texts;
}

TEST(ViewerMouse, DragWheelAndResizeOverKeen4sWorldMap) {
    QUILL_NEEDS_DATA("keen4");
    const TMouseRun run =
        RunMouse(DataPath("keen4/GAMEMAPS.CK4"),
                 "answer ok\n"
                 "mouse-move 100 100\nwait 60\ntexts\n"
                 // 64 pixels left and 32 up: the level follows by 4 and 2 cells.
                 "mouse-down left\nmouse-move 70 90\nmouse-move 36 68\nmouse-up left\nwait 60\ntexts\n"
                 // Past the left edge: the level stops there.
                 "mouse-down left\nmouse-move 600 68\nmouse-up left\nwait 60\n"
                 // Scale 2 around the pointer, then 4 (the wheel stops there), then back to 3.
                 "mouse-move 36 68\nwheel 1\nwait 60\ntexts\nwheel 5\nwait 60\nwheel -1\nwait 60\n"
                 "resize 800 600\nwait 60\ntexts\n"
                 "key S\nwait 60\ntexts\n");
    const std::vector<TView> expected = {
        {0, 0, 1, 640, 480}, {1, 0, 1, 640, 480},  // the drag, in whole cells as the pointer passes them
        {4, 2, 1, 640, 480}, {0, 2, 1, 640, 480},  // the drag past the edge stops at it
        {1, 4, 2, 640, 480},                       // the wheel: cell (2, 6) stays under (36, 68)
        {2, 5, 4, 640, 480},                       // five notches up end at scale 4
        {2, 5, 3, 640, 480}, {2, 5, 3, 800, 600},  // resized: the view follows the window
    };
    EXPECT_EQ(run.Views, expected);
    const std::string wall = "Background 74 ($004A)   Foreground 1748 ($06D4)   Sides t1 r1 b1 l1";
    const std::string grass = "Background 455 ($01C7)   Foreground 0 ($0000)   Sides t0 r0 b0 l0";
    auto view = [](int scale) {
        return "Layers 1 2 3 4   Tab: sprites   Scale " + std::to_string(scale) + " (F" + std::to_string(scale + 4) +
               ")";
    };
    // The last texts come after key S: no status line, no words.
    EXPECT_EQ(Texts(run.Printed),
              (std::vector<std::string>{"Level 0: ShadowLands   Cell x 6, y 6", wall, "Object 0 ($0000)", view(1),
                                        "Level 0: ShadowLands   Cell x 6, y 6", wall, "Object 0 ($0000)", view(1),
                                        "Level 0: ShadowLands   Cell x 2, y 6", grass, "Object 0 ($0000)", view(2),
                                        "Level 0: ShadowLands   Cell x 2, y 6", grass, "Object 0 ($0000)", view(3)}));
}

// The cell of the first object of value `value` in level 0 (-1, -1 for none).
std::pair<int, int> FindObject(const TViewerState& state, uint16_t value) {
    const TLevel& level = *state.CurrentLevel;
    for (int y = 0; y < level.Height; ++y)
        for (int x = 0; x < level.Width; ++x)
            if (RoleValue(level, state.Graphics.Roles, TPlaneRole::Objects, static_cast<size_t>(y) * level.Width + x) ==
                value)
                return {x, y};
    return {-1, -1};
}

// Drags that scroll the view by (dx, dy) cells at scale 1, at most a
// window's worth each.
std::string DragBy(int dx, int dy) {
    std::string script;
    while (dx > 0 || dy > 0) {
        const int sx = std::min(dx, 30), sy = std::min(dy, 20);
        script += "mouse-move 620 460\nmouse-down left\nmouse-move " + std::to_string(620 - 16 * sx) + " " +
                  std::to_string(460 - 16 * sy) + "\nmouse-up left\n";
        dx -= sx;
        dy -= sy;
    }
    return script;
}

TEST(ViewerMouse, PointingAtAnObjectNamesItAndAClickSelectsItUntilTheNextClick) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir shots;
    const std::string keen4 = DataPath("keen4/GAMEMAPS.CK4");
    const TMouseRun first = RunMouse(keen4, "answer ok\n");
    ASSERT_TRUE(first.state.CurrentLevel);
    const auto [x, y] = FindObject(first.state, 3);  // Keen's start on the world map
    ASSERT_GE(x, 0);
    // Keen's cell comes to (10, 10) of the view (or as near as the level's
    // edges let it), where the pointer points at it.
    const int dx = std::clamp(x - 10, 0, first.state.MaxScrollX), dy = std::clamp(y - 10, 0, first.state.MaxScrollY);
    const int px = 16 * (x - dx) + 8, py = 16 * (y - dy) + 8;
    const std::string at = std::to_string(px) + " " + std::to_string(py);
    const TMouseRun run = RunMouse(keen4, "answer ok\n" + DragBy(dx, dy) + "mouse-move " + at + "\nwait 60\ntexts\n" +
                                              "mouse-down left\nmouse-up left\nwait 60\nscreenshot " +
                                              (shots / "selected.png") + "\nwait 60\nkey F1\nwait 60\ntexts\n");
    ASSERT_EQ(run.Views.back().ScrollX, dx);
    ASSERT_EQ(run.Views.back().ScrollY, dy);
    const std::vector<std::string> texts = Texts(run.Printed);
    const size_t box = std::find(texts.begin(), texts.end(), "Map       0: ShadowLands") - texts.begin();
    ASSERT_LT(box, texts.size()) << run.Printed;
    ASSERT_GT(texts.size() - box, 4u);
    // F1's box, drawn in the window: the game and the objects by kind, each
    // name after its count in one column of the fixed-width font.
    const std::vector<std::string> f1(texts.begin() + static_cast<std::ptrdiff_t>(box), texts.end());
    EXPECT_EQ(f1[1].substr(0, 10), "Map size  ");
    EXPECT_EQ(f1[2], "Game      Commander Keen 4 v1.4 (shareware)");
    EXPECT_NE(std::find(f1.begin(), f1.end(), "   1  Keen start on the world map"), f1.end());
    EXPECT_NE(std::find(f1.begin(), f1.end(), "  10  Level entrance, level 3"), f1.end());
    EXPECT_NE(std::find(f1.begin(), f1.end(), "   1  Level flag, level 10"), f1.end());
    EXPECT_EQ(run.Printed.find("notify info | "), std::string::npos);
    ASSERT_GE(box, 4u) << run.Printed;  // the status line's four texts came first
    EXPECT_EQ(texts[0], "Level 0: ShadowLands   Cell x " + std::to_string(x) + ", y " + std::to_string(y));
    EXPECT_EQ(texts[2].substr(0, texts[2].find(", sprite ")), "Object 3 ($0003): Keen start on the world map");
    EXPECT_NE(texts[2].find(", sprite "), std::string::npos);
    EXPECT_TRUE(run.state.Selected);
    EXPECT_EQ(run.state.SelectedX, x);
    EXPECT_EQ(run.state.SelectedY, y);
    // The outline's yellow lies around the sprite: on the screenshot's rows
    // near Keen's cell some yellow pixels are there.
    TPixmapPtr shot = ReadPngPixels(shots / "selected.png");
    ASSERT_TRUE(shot);
    int yellow = 0;
    for (int v = std::max(py - 40, 0); v < std::min(py + 40, shot->Height()); ++v)
        for (int u = std::max(px - 40, 0); u < std::min(px + 40, shot->Width()); ++u)
            yellow += shot->GetPixel(u, v) == 0xFFFFFF40u;
    EXPECT_GT(yellow, 40);
}

// Keen Dreams' level 1: the Carrot courier stands on cell (21, 23) and its
// sprite covers the cell above, (21, 22). Pointing there names it and a
// click on its body selects it.
TEST(ViewerMouse, KeenDreamsCarrotCourierIsPickedByItsSprite) {
    QUILL_NEEDS_DATA("kdreams");
    const TMouseRun run = RunMouse(DataPath("kdreams/KDREAMS.MAP"),
                                   "key PageDown\nwait 60\nmouse-move 344 360\nwait 60\ntexts\n"
                                   "mouse-down left\nmouse-up left\nwait 60\n");
    ASSERT_EQ(run.state.LevelNumber, 1);
    const std::vector<std::string> texts = Texts(run.Printed);
    ASSERT_GE(texts.size(), 3u) << run.Printed;
    EXPECT_EQ(texts[0].substr(texts[0].find("Cell")), "Cell x 21, y 22");
    EXPECT_EQ(texts[2], "Object 43 ($002B): Carrot courier, sprite 195   (its sprite; cell x 21, y 23)");
    EXPECT_TRUE(run.state.Selected);
    EXPECT_EQ(run.state.SelectedX, 21);
    EXPECT_EQ(run.state.SelectedY, 23);
}

// Catacomb 3-D's TileInfo is the animation of its walls: with it, a door
// tile (two frames, a step of +1 or -1) names its next frame, and the floor
// (the area codes from 180, which the game's tileset draws as letters)
// says nothing of it.
TEST(ViewerMouse, Catacomb3DMarksOnlyTheTilesThatAnimate) {
    QUILL_NEEDS_DATA("cat3d");
    const std::string cat = DataPath("cat3d/GAMEMAPS.C3D");
    const TMouseRun first = RunMouse(cat, "answer ok\n");
    ASSERT_TRUE(first.state.CurrentLevel && first.state.Game.TileInfo);
    const TTileInfo& info = *first.state.Game.TileInfo;
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "a door" : "the floor");
        // The first such cell of the levels, reached by Page Down and
        // scrolled into view by the arrow keys.
        int n = 0, cx = -1, cy = -1;
        TLevelPtr level;
        for (; n < 20 && cx < 0; ++n) {
            TLogCapture log;
            level = DecodeLevel(GameMaps(first.state.Game), n).Map;
            if (!level) continue;
            for (int y = 0; y < level->Height && cx < 0; ++y)
                for (int x = 0; x < level->Width && cx < 0; ++x) {
                    const uint16_t v = level->Planes[0][static_cast<size_t>(y) * level->Width + x];
                    const bool steps = v < info.UnmaskedAnimation.size() && info.UnmaskedAnimation[v] != 0;
                    if (steps == animated && (animated || v >= 180)) cx = x, cy = y;
                }
        }
        ASSERT_GE(cx, 0);
        const uint16_t v = level->Planes[0][static_cast<size_t>(cy) * level->Width + cx];
        const int viewW = first.state.ScreenWidth / 16, viewH = MapAreaHeight(first.state) / 16;
        const int dx = std::clamp(cx - 5, 0, std::max(level->Width - viewW, 0));
        const int dy = std::clamp(cy - 5, 0, std::max(level->Height - viewH, 0));
        std::string script = "answer ok\n";
        for (int i = 1; i < n; ++i) script += "key PageDown\n";
        for (int i = 0; i < dx; ++i) script += "key Right\n";
        for (int i = 0; i < dy; ++i) script += "key Down\n";
        script += "mouse-move " + std::to_string(16 * (cx - dx) + 8) + " " + std::to_string(16 * (cy - dy) + 8) +
                  "\nwait 60\ntexts\n";
        const TMouseRun run = RunMouse(cat, script);
        const std::string want =
            "Background " + ValueText(v) +
            (animated ? "; animated, next frame " + std::to_string(NextAnimationTile(v, info.UnmaskedAnimation[v]))
                      : "");
        const std::vector<std::string> texts = Texts(run.Printed);
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want << "\n" << run.Printed;
    }
}

// Wolfenstein 3-D's walls, doors, ambush marker and floor codes are named
// in the status line by the game section's table, and the F1 box says what
// the framed cells are.
TEST(ViewerMouse, Wolf3DBackgroundValuesAreNamedByTheirRoles) {
    QUILL_NEEDS_DATA("wolf3d");
    const std::string wolf = DataPath("wolf3d/GAMEMAPS.WL1");
    const TMouseRun first = RunMouse(wolf, "");
    ASSERT_TRUE(first.state.CurrentLevel);
    const TLevel& level = *first.state.CurrentLevel;
    struct TWant {
        uint16_t Low, High;  // the first cell in the view with a value in [low, high]
        std::string name;    // what the status line says after "Background N ($XXXX): "
    };
    const std::vector<TWant> wants = {
        {1, 1, "Wall 1, pages 0 and 1"},
        {90, 90, "Door, north-south"},
        {91, 91, "Door, east-west"},
        {106, 106, "Ambush marker: the enemies here wait deaf until they see the player"},
        {108, 143, "Floor, area "},  // the area's number, value - 107, follows
    };
    std::string script;
    std::vector<std::string> expected;
    for (const TWant& w : wants) {
        bool found = false;
        for (int y = 0; y < first.state.ViewTilesH && !found; ++y)
            for (int x = 0; x < first.state.ViewTilesW && !found; ++x) {
                const uint16_t v = level.Planes[0][static_cast<size_t>(y) * level.Width + x];
                if (v < w.Low || v > w.High) continue;
                found = true;
                script += "mouse-move " + std::to_string(16 * x + 8) + " " + std::to_string(16 * y + 8) +
                          "\nwait 60\ntexts\n";
                expected.push_back("Background " + ValueText(v) + ": " + w.name +
                                   (w.Low == 108 ? std::to_string(v - 107) : ""));
            }
        if (!found) ADD_FAILURE() << "no value " << w.Low << " in the first view";
    }
    // The box has two pages: the marks are on the second.
    const TMouseRun run = RunMouse(wolf, script + "key F1\nwait 60\nkey F1\nwait 60\ntexts\n");
    const std::vector<std::string> texts = Texts(run.Printed);
    for (const std::string& line : expected)
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line << "\n" << run.Printed;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "  framed floor     Ambush marker: the enemies"), texts.end())
        << run.Printed;
}

// Catacomb 3-D's first level has 28 rows in a window of 30; Wolfenstein
// 3-D's 64 x 64 at scale 4 leaves half a row at the window's foot, which
// no whole cell covers. Both show the clear colour there, as past the
// level's edges.
TEST(ViewerMouse, TheClearColourPastTheLevelAndInTheStripNoWholeCellCovers) {
    QUILL_NEEDS_DATA("wolf3d", "cat3d");
    struct TCase {
        const char* Map;
        const char* Keys;
        int x, y;
    };
    const TCase cases[] = {
        {"cat3d/GAMEMAPS.C3D", "", 100, 470},
        {"wolf3d/GAMEMAPS.WL1", "key F8\nwait 60\n", 100, 470},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Map);
        TTempDir shots;
        const TMouseRun run = RunMouse(
            DataPath(c.Map), std::string(c.Keys) + "key S\nwait 60\nscreenshot " + (shots / "shot.png") + "\n");
        TPixmapPtr shot = ReadPngPixels(shots / "shot.png");
        ASSERT_TRUE(shot) << run.Printed;
        EXPECT_EQ(shot->GetPixel(c.x, c.y), kPurple);
        EXPECT_NE(shot->GetPixel(c.x, 40), kPurple);
    }
}

// At F7 the 640-pixel window holds 13 whole cells of 3.005 pixels per
// unit, which end at pixel 625: the 15 columns after them are the clear
// colour on every row, with no part of a 14th cell (Keen 4's first level
// is wider than the view, so a part cell would be drawn there).
TEST(ViewerMouse, AtF7TheStripTheScaleDoesNotDivideIsTheClearColour) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir shots;
    const TMouseRun run =
        RunMouse(DataPath("keen4/GAMEMAPS.CK4"),
                 "answer ok\nkey S\nwait 60\nkey F7\nwait 60\nscreenshot " + (shots / "f7.png") + "\n");
    ASSERT_EQ(run.Views.back().Scale, 3);
    TPixmapPtr shot = ReadPngPixels(shots / "f7.png");
    ASSERT_TRUE(shot) << run.Printed;
    int strip = 0, cells = 0;
    for (int y = 0; y < shot->Height(); ++y) {
        for (int x = 625; x < shot->Width(); ++x) strip += shot->GetPixel(x, y) != kPurple;
        cells += shot->GetPixel(624, y) != kPurple;
    }
    EXPECT_EQ(strip, 0);
    EXPECT_GT(cells, 400);  // the 13th cell reaches to pixel 624 (a few of its own pixels may be purple)
}

}  // namespace
