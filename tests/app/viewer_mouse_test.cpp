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
#include "app/viewer.h"
#include "image/image_module.h"
#include "platform/script.h"
#include "resources/embedded_images.h"
#include "scene/level_scene.h"
#include "test_support.h"
#include "viewer_test_support.h"

namespace fs = std::filesystem;

namespace {
const std::string kConfig = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

struct View {
    int32_t scrollX, scrollY, scale, width, height;
    bool operator==(const View&) const = default;
};
std::ostream& operator<<(std::ostream& out, const View& v) {
    return out << "{" << v.scrollX << ", " << v.scrollY << ", scale " << v.scale << ", " << v.width << " x "
               << v.height << "}";
}

struct MouseRun {
    std::vector<View> views;  // each view the loop went through, once
    std::string printed;      // the dialogs' and the texts commands' lines
    TViewerState state;
};

// The viewer's loop as RunViewer runs it, noting the view after every iteration.
MouseRun RunMouse(const std::string& mapFile, const std::string& script) {
    RegisterEmbeddedImages();
    InitImageModule();
    MouseRun run;
    auto platform = std::make_shared<ScriptPlatform>(ParseScript(script),
                                                     [&run](const std::string& line) { run.printed += line + "\n"; });
    ScriptPlatform::Install(platform);
    TempDir cwd;
    const fs::path old = fs::current_path();
    fs::current_path(cwd.path());
    {
        LogCapture log;
        if (RunStartup({"quillmap", mapFile}, run.state, kConfig) &&
            Video().Open(run.state.ScreenWidth, run.state.ScreenHeight, 0, run.state.ScreenHz)) {
            TViewerState& s = run.state;
            LoadLevel(s);
            if (BuildViewerImages(s)) {
                do {
                    const View v{s.ScrollX, s.ScrollY, s.Scale, Video().Width(), Video().Height()};
                    if (run.views.empty() || !(run.views.back() == v)) run.views.push_back(v);
                } while (ViewerIteration(s));
            }
        }
    }
    fs::current_path(old);
    ScriptPlatform::Uninstall();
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
    const MouseRun run = RunMouse(DataPath("keen4/GAMEMAPS.CK4"),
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
    const std::vector<View> expected = {
        {0, 0, 1, 640, 480},
        {1, 0, 1, 640, 480},  // the drag, in whole cells as the pointer passes them
        {4, 2, 1, 640, 480},
        {0, 2, 1, 640, 480},  // the drag past the edge stops at it
        {1, 4, 2, 640, 480},  // the wheel: cell (2, 6) stays under (36, 68)
        {2, 5, 4, 640, 480},  // five notches up end at scale 4
        {2, 5, 3, 640, 480},
        {2, 5, 3, 800, 600},  // resized: the view follows the window
    };
    EXPECT_EQ(run.views, expected);
    const std::string wall = "Background 74 ($004A)   Foreground 1748 ($06D4)   Sides: top 1, right 1, bottom 1, left 1";
    const std::string grass = "Background 455 ($01C7)   Foreground 0 ($0000)   Sides: top 0, right 0, bottom 0, left 0";
    // The last texts come after key S: no status line, no words.
    EXPECT_EQ(Texts(run.printed),
              (std::vector<std::string>{"Level 0: ShadowLands   Cell x 6, y 6", wall, "Object 0 ($0000)",
                                        "Level 0: ShadowLands   Cell x 6, y 6", wall, "Object 0 ($0000)",
                                        "Level 0: ShadowLands   Cell x 2, y 6", grass, "Object 0 ($0000)",
                                        "Level 0: ShadowLands   Cell x 2, y 6", grass, "Object 0 ($0000)"}));
}

// The cell of the first object of value `value` in level 0 (-1, -1 for none).
std::pair<int, int> FindObject(const TViewerState& state, uint16_t value) {
    const TLevel& level = *state.CurrentLevel;
    for (int y = 0; y < level.Height; ++y)
        for (int x = 0; x < level.Width; ++x)
            if (RoleValue(level, state.Graphics.Roles, PlaneRole::Objects, static_cast<size_t>(y) * level.Width + x) ==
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
    TempDir shots;
    const std::string keen4 = DataPath("keen4/GAMEMAPS.CK4");
    const MouseRun first = RunMouse(keen4, "answer ok\n");
    ASSERT_TRUE(first.state.CurrentLevel);
    const auto [x, y] = FindObject(first.state, 3);  // Keen's start on the world map
    ASSERT_GE(x, 0);
    // Keen's cell comes to (10, 10) of the view (or as near as the level's
    // edges let it), where the pointer points at it.
    const int dx = std::clamp(x - 10, 0, first.state.MaxScrollX), dy = std::clamp(y - 10, 0, first.state.MaxScrollY);
    const int px = 16 * (x - dx) + 8, py = 16 * (y - dy) + 8;
    const std::string at = std::to_string(px) + " " + std::to_string(py);
    const MouseRun run = RunMouse(keen4, "answer ok\n" + DragBy(dx, dy) + "mouse-move " + at + "\nwait 60\ntexts\n" +
                                             "mouse-down left\nmouse-up left\nwait 60\nscreenshot " +
                                             (shots / "selected.png") + "\nwait 60\nkey F1\nwait 60\n");
    ASSERT_EQ(run.views.back().scrollX, dx);
    ASSERT_EQ(run.views.back().scrollY, dy);
    const std::vector<std::string> texts = Texts(run.printed);
    ASSERT_EQ(texts.size(), 3u) << run.printed;
    EXPECT_EQ(texts[0], "Level 0: ShadowLands   Cell x " + std::to_string(x) + ", y " + std::to_string(y));
    EXPECT_EQ(texts[2].substr(0, texts[2].find(", sprite ")), "Object 3 ($0003): Keen start on the world map");
    EXPECT_NE(texts[2].find(", sprite "), std::string::npos);
    EXPECT_TRUE(run.state.Selected);
    EXPECT_EQ(run.state.SelectedX, x);
    EXPECT_EQ(run.state.SelectedY, y);
    // The outline's yellow lies around the sprite: on the screenshot's rows
    // near Keen's cell some yellow pixels are there.
    PixmapPtr shot = ReadPngPixels(shots / "selected.png");
    ASSERT_TRUE(shot);
    int yellow = 0;
    for (int v = std::max(py - 40, 0); v < std::min(py + 40, shot->Height()); ++v)
        for (int u = std::max(px - 40, 0); u < std::min(px + 40, shot->Width()); ++u) yellow += shot->GetPixel(u, v) == 0xFFFFFF40u;
    EXPECT_GT(yellow, 40);
    // F1 keeps its text and adds the game and the objects by kind.
    const size_t box = run.printed.find("notify info | ");
    ASSERT_NE(box, std::string::npos);
    const std::string f1 = run.printed.substr(box, run.printed.find('\n', box) - box);
    EXPECT_NE(f1.find("| Map 0:\\tShadowLands\\n\\nMap size:\\t"), std::string::npos) << f1;
    EXPECT_NE(f1.find("\\n\\nGame:\\tCommander Keen 4 v1.4 (shareware)\\n\\nObjects:\\t"), std::string::npos) << f1;
    EXPECT_NE(f1.find("\\n\\tKeen start on the world map:\\t1"), std::string::npos) << f1;
}

// Catacomb 3-D's first level has 28 rows in a window of 30; Wolfenstein
// 3-D's 64 x 64 at scale 4 leaves half a row at the window's foot. Neither
// shows the purple clear colour there any more.
TEST(ViewerMouse, NoPurpleBandPastTheLevelOrInThePartCell) {
    QUILL_NEEDS_DATA("wolf3d", "cat3d");
    struct Case {
        const char* map;
        const char* keys;
        int x, y;
        uint32_t expected;  // 0: the level's own picture, anything but purple and the dark grey
    };
    const Case cases[] = {
        {"cat3d/GAMEMAPS.C3D", "", 100, 470, kPastEdgeColor},
        {"wolf3d/GAMEMAPS.WL1", "key F8\nwait 60\n", 100, 470, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        TempDir shots;
        const MouseRun run = RunMouse(DataPath(c.map), std::string(c.keys) + "key S\nwait 60\nscreenshot " +
                                                           (shots / "shot.png") + "\n");
        PixmapPtr shot = ReadPngPixels(shots / "shot.png");
        ASSERT_TRUE(shot) << run.printed;
        const uint32_t at = shot->GetPixel(c.x, c.y);
        if (c.expected) {
            EXPECT_EQ(at, c.expected);
        } else {
            EXPECT_NE(at, kPurple);
            EXPECT_NE(at, kPastEdgeColor);
        }
    }
}

}  // namespace
