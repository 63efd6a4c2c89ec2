// The mouse, the window's size, the status line and the notices on a small
// made-up level, event by event.
#include <gtest/gtest.h>

#include "app/notice.h"
#include "app/pointer.h"
#include "app/status_line.h"
#include "app/viewer.h"
#include "test_support.h"
#include "viewer_test_support.h"

namespace {
InputEvent Mouse(InputEvent::Kind kind, int x, int y, int steps = 0) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.steps = steps;
    return e;
}

void Click(ViewerHarness& h, int x, int y) {
    HandleInputEvent(h.state, Mouse(InputEvent::Kind::MouseDown, x, y));
    HandleInputEvent(h.state, Mouse(InputEvent::Kind::MouseUp, x + 2, y + 1));  // within the click's slop
}

TEST(ViewerPointer, AClickSelectsAnObjectUntilTheNextClick) {
    ViewerHarness h;
    h.SetLevel(60, 40, 1);
    h.SetCell(3, 2, 2, 5);
    h.SetCell(4, 2, 2, 6);
    struct Step {
        const char* what;
        int x, y;
        bool selected;
        int cellX;
    };
    const Step steps[] = {
        {"on object 5", 3 * 16 + 4, 2 * 16 + 4, true, 3},
        {"on object 6: it is the one now", 4 * 16 + 4, 2 * 16 + 4, true, 4},
        {"the same object again ends it", 4 * 16 + 8, 2 * 16 + 8, false, 4},
        {"on object 5 again", 3 * 16 + 4, 2 * 16 + 4, true, 3},
        {"a cell without an object ends it", 100, 100, false, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Click(h, s.x, s.y);
        EXPECT_EQ(h.state.Selected, s.selected);
        EXPECT_EQ(h.state.Selected ? h.state.SelectedX : s.cellX, s.cellX);
    }
    // A drag is no click: the selection stays as it is and the level moves.
    Click(h, 3 * 16 + 4, 2 * 16 + 4);
    HandleInputEvent(h.state, Mouse(InputEvent::Kind::MouseDown, 300, 300));
    HandleInputEvent(h.state, Mouse(InputEvent::Kind::MouseMove, 260, 300));
    HandleInputEvent(h.state, Mouse(InputEvent::Kind::MouseUp, 250, 268));
    EXPECT_TRUE(h.state.Selected);
    EXPECT_EQ(h.state.ScrollX, 3);  // 50 pixels: 3 whole cells
    EXPECT_EQ(h.state.ScrollY, 2);
    // The outline: yellow around black just outside the selected cell.
    h.SetCell(8, 6, 2, 5);
    Click(h, 5 * 16 + 4, 4 * 16 + 4);
    ASSERT_TRUE(h.state.Selected);
    h.Draw();
    DrawViewerOverlays(h.state);
    EXPECT_EQ(h.Pixel(78, 70), 0xFFFFFF40u);
    EXPECT_EQ(h.Pixel(79, 70), 0xFF000000u);
    EXPECT_EQ(h.Pixel(80, 70), UnmaskedColor(1));  // the object's cell shows through
    EXPECT_EQ(h.Pixel(97, 81), 0xFFFFFF40u);
    EXPECT_EQ(h.Pixel(99, 70), UnmaskedColor(1));
}

TEST(ViewerPointer, AResizedWindowGetsItsViewAndDarkPastTheLevel) {
    ViewerHarness h;
    h.SetLevel(30, 20, 1);
    HandleInputEvent(h.state, [] {
        InputEvent e;
        e.kind = InputEvent::Kind::Resize;
        e.width = 800;
        e.height = 400;
        return e;
    }());
    EXPECT_EQ(h.video->Width(), 800);
    EXPECT_EQ(h.state.ScreenWidth, 800);
    EXPECT_EQ(h.state.ViewTilesW, 30);  // the whole level's width fits
    EXPECT_EQ(h.state.ViewTilesH, 20);
    h.Draw();
    EXPECT_EQ(h.Pixel(479, 100), UnmaskedColor(1));
    EXPECT_EQ(h.Pixel(480, 100), kPastEdgeColor);
    EXPECT_EQ(h.Pixel(100, 320), kPastEdgeColor);
    EXPECT_EQ(h.Pixel(799, 399), kPastEdgeColor);
    // A window the window manager shrank to nothing keeps a view of a few cells.
    HandleInputEvent(h.state, [] {
        InputEvent e;
        e.kind = InputEvent::Kind::Resize;
        e.width = 1;
        e.height = 1;
        return e;
    }());
    EXPECT_EQ(h.video->Width(), 64);
    EXPECT_EQ(h.state.ViewTilesW, 4);
}

TEST(ViewerPointer, TheStatusLineFollowsThePointer) {
    ViewerHarness h;
    h.SetLevel(4, 3, 1, 2, 0);
    h.SetCell(2, 1, 2, 0x1234);
    EXPECT_EQ(StatusLines(h.state), (std::vector<std::string>{"Level 0: Test"}));
    EXPECT_TRUE(HandleInputEvent(h.state, Mouse(InputEvent::Kind::MouseMove, 2 * 16 + 3, 16 + 9)));
    EXPECT_EQ(StatusLines(h.state),
              (std::vector<std::string>{"Level 0: Test   Cell x 2, y 1",
                                        "Background 1 ($0001)   Foreground 2 ($0002)   Sides: no TileInfo",
                                        "Object 4660 ($1234)"}));
    // With TileInfo: the sides, and the tile's behaviour and next frame when it has them.
    auto info = std::make_shared<TTileInfo>();
    info->TopPlane = info->RightPlane = info->BottomPlane = info->LeftPlane = {0, 0, 1};
    info->Behaviour = {0, 0, 128};
    info->MaskedAnimation = {0, 0, 0xFF};
    h.state.Game.TileInfo = info;
    EXPECT_EQ(StatusLines(h.state)[1], "Background 1 ($0001)   Foreground 2 ($0002)   Sides: top 1, right 1, bottom 1, "
                                       "left 1; behaviour 128; next frame 1");
    info->Behaviour[2] = 0;
    info->MaskedAnimation[2] = 0;
    EXPECT_EQ(StatusLines(h.state)[1],
              "Background 1 ($0001)   Foreground 2 ($0002)   Sides: top 1, right 1, bottom 1, left 1");
    h.state.Game.TileInfo = nullptr;
    // A game without a foreground plane (Wolfenstein 3-D) names none.
    h.state.Graphics.Roles.Plane[1] = -1;
    EXPECT_EQ(StatusLines(h.state)[1], "Background 1 ($0001)");
    h.state.Graphics.Roles.Plane[1] = 1;
    // Within the same cell nothing needs drawing again.
    EXPECT_FALSE(HandleInputEvent(h.state, Mouse(InputEvent::Kind::MouseMove, 2 * 16 + 5, 16 + 9)));
    HandleInputEvent(h.state, Mouse(InputEvent::Kind::MouseMove, 200, 10));
    EXPECT_EQ(StatusLines(h.state), (std::vector<std::string>{"Level 0: Test   (pointer outside the level)"}));
    // Drawn at the window's foot over the dark band, at every scale the same size.
    for (int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        SetDrawScale(h.state, scale);
        h.Draw();
        DrawViewerOverlays(h.state);
        EXPECT_EQ(h.video->DrawnTexts(), (std::vector<std::string>{"Level 0: Test   (pointer outside the level)"}));
        const uint32_t band = h.Pixel(639, 479);
        EXPECT_LT(band & 0xFF, 0x30u);
        EXPECT_NE(h.Pixel(639, 479 - StatusBandHeight(1)), band);
    }
    h.state.ShowStatus = false;
    h.Draw();
    DrawViewerOverlays(h.state);
    EXPECT_TRUE(h.video->DrawnTexts().empty());
}

TEST(ViewerPointer, TheWheelStepsTheScaleAroundThePointerWithinOneToFour) {
    ViewerHarness h;
    h.SetLevel(200, 200, 1);
    h.state.ScrollX = 50;
    h.state.ScrollY = 40;
    // (320, 240) is cell (70, 55) at scale 1.
    EXPECT_TRUE(HandleInputEvent(h.state, Mouse(InputEvent::Kind::Wheel, 320, 240, 1)));
    EXPECT_EQ(h.state.Scale, 2);
    EXPECT_EQ(CellAtPixel(h.state, 320, 240).X, 70);
    EXPECT_EQ(CellAtPixel(h.state, 320, 240).Y, 55);
    EXPECT_TRUE(HandleInputEvent(h.state, Mouse(InputEvent::Kind::Wheel, 320, 240, 9)));
    EXPECT_EQ(h.state.Scale, 4);
    EXPECT_EQ(CellAtPixel(h.state, 320, 240).X, 70);
    EXPECT_FALSE(HandleInputEvent(h.state, Mouse(InputEvent::Kind::Wheel, 320, 240, 1)));  // nothing beyond 4
    HandleInputEvent(h.state, Mouse(InputEvent::Kind::Wheel, 0, 0, -9));
    EXPECT_EQ(h.state.Scale, 1);
    // Near the level's corner the scroll stops at 0.
    h.state.ScrollX = h.state.ScrollY = 0;
    HandleInputEvent(h.state, Mouse(InputEvent::Kind::Wheel, 0, 0, -1));
    HandleInputEvent(h.state, Mouse(InputEvent::Kind::Wheel, 600, 400, 1));
    EXPECT_EQ(h.state.ScrollX, 19);  // the point 37.5 cells in stays under x = 600: 37.5 - 600 / 32, rounded
}

TEST(ViewerPointer, ANoticeIsLoggedShownAndGoneAfterItsTime) {
    ViewerHarness h;
    h.SetLevel(4, 4, 1);
    {
        LogCapture log;
        PostNotice(h.state, ExportNoticeText(745, 745, "/out"));
        EXPECT_NE(log.Text().find("Exported 745 files to /out\n"), std::string::npos);
    }
    h.Draw();
    DrawViewerOverlays(h.state);
    EXPECT_EQ(h.video->DrawnTexts().back(), "Exported 745 files to /out");
    h.now += kNoticeMs - 1;
    EXPECT_FALSE(ExpireNotice(h.state));
    h.now += 1;
    EXPECT_TRUE(ExpireNotice(h.state));
    EXPECT_TRUE(h.state.Notice.empty());
    EXPECT_EQ(ExportNoticeText(700, 745, "/out"), "Exported 700 of 745 files to /out");
    EXPECT_EQ(GrabNoticeText(3, true, 1, 1, "/here"), "Wrote Level 3.png to /here");
    EXPECT_EQ(GrabNoticeText(3, false, 1, 1, "/here"), "Wrote 1 file (Level 3 Plane *.png) to /here");
}
}  // namespace
