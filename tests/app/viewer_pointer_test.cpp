// The mouse, the window's size, the status line and the notices on a small
// made-up level, event by event.
#include <gtest/gtest.h>

#include "app/drawn_sprites.h"
#include "app/notice.h"
#include "app/pointer.h"
#include "app/status_line.h"
#include "app/viewer.h"
#include "test_support.h"
#include "viewer_test_support.h"

namespace {
TInputEvent Mouse(TInputEvent::TKind kind, int x, int y, int steps = 0) {
    TInputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.Steps = steps;
    return e;
}

void Click(TViewerHarness& h, int x, int y) {
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseDown, x, y));
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseUp, x + 2, y + 1));  // within the click's slop
}

TEST(ViewerPointer, AClickSelectsAnObjectUntilTheNextClick) {
    TViewerHarness h;
    h.SetLevel(60, 40, 1);
    h.SetCell(3, 2, 2, 5);
    h.SetCell(4, 2, 2, 6);
    struct TStep {
        const char* What;
        int x, y;
        bool Selected;
        int CellX;
    };
    const TStep steps[] = {
        {"on object 5", 3 * 16 + 4, 2 * 16 + 4, true, 3},
        {"on object 6: it is the one now", 4 * 16 + 4, 2 * 16 + 4, true, 4},
        {"the same object again ends it", 4 * 16 + 8, 2 * 16 + 8, false, 4},
        {"on object 5 again", 3 * 16 + 4, 2 * 16 + 4, true, 3},
        {"a cell without an object ends it", 100, 100, false, 3},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        Click(h, s.x, s.y);
        EXPECT_EQ(h.state.Selected, s.Selected);
        EXPECT_EQ(h.state.Selected ? h.state.SelectedX : s.CellX, s.CellX);
    }
    // A drag is no click: the selection stays as it is and the level moves.
    Click(h, 3 * 16 + 4, 2 * 16 + 4);
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseDown, 300, 300));
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseMove, 260, 300));
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseUp, 250, 268));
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

// Objects are picked by what is drawn: a sprite over another cell is its
// own object's there (the topmost where sprites overlap), a transparent
// pixel of it is not, and without sprites (Tab) the cell's own counts.
TEST(ViewerPointer, TheObjectUnderThePointerIsTheTopmostDrawnSpriteThenTheCells) {
    TViewerHarness h;
    h.SetLevel(10, 10, 1);
    h.AddSprite(5, 16, 32, 0xFF00FF00, 0, 16);  // rises a cell above its own
    h.AddSprite(7, 32, 16, 0xFF0000FF, 16, 0);  // reaches a cell left of its own
    // The left half of sprite 5's upper cell is transparent.
    TBitmap& five = *h.state.Graphics.Objects[5].Bitmap;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) five.FPixels[static_cast<size_t>(y) * 16 + x] = 1;
    BuildSpriteImages(h.state);
    h.SetCell(3, 4, 2, 5);
    h.SetCell(4, 4, 2, 7);
    h.SetCell(3, 3, 2, 6);  // no sprite: its icon, under sprite 5
    struct TCase {
        const char* What;
        int x, y, Mode;
        bool Found;
        int CellX, CellY;
        bool BySprite;
    };
    const TCase cases[] = {
        {"sprite 5 over the cell above its own", 3 * 16 + 12, 3 * 16 + 4, 0, true, 3, 4, true},
        {"its transparent pixel: the cell's own", 3 * 16 + 2, 3 * 16 + 4, 0, true, 3, 3, false},
        {"sprite 7, drawn after 5, on top", 3 * 16 + 4, 4 * 16 + 4, 0, true, 4, 4, true},
        {"icons only: the cell's own", 3 * 16 + 12, 3 * 16 + 4, 1, true, 3, 3, false},
        {"nothing there", 8 * 16, 8 * 16, 0, false, 0, 0, false},
        {"past the level", 300, 8, 0, false, 0, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        h.state.ObjectMode = c.Mode;
        const TObjectAt at = ObjectAtPixel(h.state, c.x, c.y);
        EXPECT_EQ(at.Found, c.Found);
        if (!c.Found) continue;
        EXPECT_EQ(at.X, c.CellX);
        EXPECT_EQ(at.Y, c.CellY);
        EXPECT_EQ(at.BySprite, c.BySprite);
    }
    // Hovering names the sprite's object and its cell; a click there selects it.
    h.state.ObjectMode = 0;
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseMove, 3 * 16 + 12, 3 * 16 + 4));
    EXPECT_EQ(StatusLines(h.state).at(2), "Object 5 ($0005), sprite 5   (its sprite; cell x 3, y 4)");
    // Within the cell, onto the transparent half: the other object, a new frame.
    EXPECT_TRUE(HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseMove, 3 * 16 + 2, 3 * 16 + 4)));
    EXPECT_EQ(StatusLines(h.state).at(2), "Object 6 ($0006)");
    Click(h, 3 * 16 + 10, 3 * 16 + 4);
    ASSERT_TRUE(h.state.Selected);
    EXPECT_EQ(h.state.SelectedX, 3);
    EXPECT_EQ(h.state.SelectedY, 4);
}

TEST(ViewerPointer, AResizedWindowGetsItsViewAndTheClearColourPastTheLevel) {
    TViewerHarness h;
    h.SetLevel(30, 20, 1);
    HandleInputEvent(h.state, [] {
        TInputEvent e;
        e.kind = TInputEvent::TKind::Resize;
        e.width = 800;
        e.height = 400;
        return e;
    }());
    EXPECT_EQ(h.Video->Width(), 800);
    EXPECT_EQ(h.state.ScreenWidth, 800);
    EXPECT_EQ(h.state.ViewTilesW, 30);  // the whole level's width fits
    EXPECT_EQ(h.state.ViewTilesH, 20);
    h.Draw();
    EXPECT_EQ(h.Pixel(479, 100), UnmaskedColor(1));
    EXPECT_EQ(h.Pixel(480, 100), kPurple);
    EXPECT_EQ(h.Pixel(100, 320), kPurple);
    EXPECT_EQ(h.Pixel(799, 360), kPurple);
    // A window the window manager shrank to nothing keeps a view of a few cells.
    HandleInputEvent(h.state, [] {
        TInputEvent e;
        e.kind = TInputEvent::TKind::Resize;
        e.width = 1;
        e.height = 1;
        return e;
    }());
    EXPECT_EQ(h.Video->Width(), 64);
    EXPECT_EQ(h.state.ViewTilesW, 4);
}

// Each side named by its own plane's value: a tile whose four sides differ,
// so that two sides read from each other's plane show.
TEST(ViewerPointer, TheStatusLineNamesEachSideFromItsOwnPlane) {
    TViewerHarness h;
    h.SetLevel(4, 3, 1, 2, 0);
    auto info = std::make_shared<TTileInfo>();
    info->TopPlane = {0, 0, 1};
    info->RightPlane = {0, 0, 2};
    info->BottomPlane = {0, 0, 3};
    info->LeftPlane = {0, 0, 4};
    h.state.Game.TileInfo = info;
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseMove, 16 + 3, 16 + 9));
    EXPECT_EQ(StatusLines(h.state).at(1), "Background 1 ($0001)   Foreground 2 ($0002)   Sides t1 r2 b3 l4");
}

TEST(ViewerPointer, TheStatusLineFollowsThePointer) {
    TViewerHarness h;
    h.SetLevel(4, 3, 1, 2, 0);
    h.SetCell(2, 1, 2, 0x1234);
    EXPECT_EQ(StatusLines(h.state), (std::vector<std::string>{"Level 0: Test"}));
    EXPECT_TRUE(HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseMove, 2 * 16 + 3, 16 + 9)));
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
    EXPECT_EQ(StatusLines(h.state)[1],
              "Background 1 ($0001)   Foreground 2 ($0002)   Sides t1 r1 b1 l1; behaviour 128; next frame 1");
    // A background tile that animates says so and names its next frame;
    // one that does not (step 0) says nothing of it.
    info->UnmaskedAnimation = {0, 0xFF};
    EXPECT_EQ(StatusLines(h.state)[1].substr(0, 45), "Background 1 ($0001); animated, next frame 0 ");
    info->UnmaskedAnimation = {1, 0};
    EXPECT_EQ(StatusLines(h.state)[1].substr(0, 24), "Background 1 ($0001)   F");
    info->Behaviour[2] = 0;
    info->MaskedAnimation[2] = 0;
    EXPECT_EQ(StatusLines(h.state)[1], "Background 1 ($0001)   Foreground 2 ($0002)   Sides t1 r1 b1 l1");
    h.state.Game.TileInfo = nullptr;
    // A game without a foreground plane (Wolfenstein 3-D) names none.
    h.state.Graphics.Roles.Plane[1] = -1;
    EXPECT_EQ(StatusLines(h.state)[1], "Background 1 ($0001)");
    h.state.Graphics.Roles.Plane[1] = 1;
    // Within the same cell nothing needs drawing again.
    EXPECT_FALSE(HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseMove, 2 * 16 + 5, 16 + 9)));
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::MouseMove, 200, 10));
    EXPECT_EQ(StatusLines(h.state), (std::vector<std::string>{"Level 0: Test   (pointer outside the level)"}));
    // Drawn at the window's foot over the dark band, at every scale the
    // same size, with the view's settings at the right of its first line.
    for (int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        SetDrawScale(h.state, scale);
        h.Draw();
        DrawViewerOverlays(h.state);
        EXPECT_EQ(h.Video->DrawnTexts(),
                  (std::vector<std::string>{"Level 0: Test   (pointer outside the level)",
                                            "Layers 1 2 3 4   Tab: sprites   Scale " + std::to_string(scale) + " (F" +
                                                std::to_string(scale + 4) + ")"}));
        const uint32_t band = h.Pixel(639, 479);
        EXPECT_LT(band & 0xFF, 0x30u);
        EXPECT_EQ(h.Pixel(639, 480 - StatusBandHeight()), band);
        EXPECT_NE(h.Pixel(639, 479 - StatusBandHeight()), band);
    }
    h.state.ShowStatus = false;
    h.Draw();
    DrawViewerOverlays(h.state);
    EXPECT_TRUE(h.Video->DrawnTexts().empty());
}

TEST(ViewerPointer, TheStatusLineSaysWhatIsShownAndFitsTheWindow) {
    TViewerHarness h;
    h.SetLevel(4, 3, 1);
    h.state.HiddenLayers = {false, true, false, true};
    h.state.ObjectMode = 2;
    SetDrawScale(h.state, 2);
    EXPECT_EQ(ViewText(h.state), "Layers 1 - 3 -   Tab: numbers   Scale 2 (F6)");
    h.state.ObjectMode = 1;
    EXPECT_EQ(ViewText(h.state).substr(0, 30), "Layers 1 - 3 -   Tab: icons   ");
    // A line longer than the window is cut with "..." to the characters that fit.
    struct TCase {
        const char* Text;
        int pixels;
        const char* Fitted;
    };
    const TCase cases[] = {
        {"abcdefghij", 60, "abcdefghij"},
        {"abcdefghij", 59, "abcdef..."},
        {"abcdefghij", 18, "abc"},
        {"abcdefghij", 0, ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(FitText(c.Text, c.pixels), c.Fitted) << c.pixels;
    // The longest first line of a real game, in the default window: the
    // level's part is cut before the view's settings.
    h.state.CurrentLevel->Name = std::string(90, 'N');
    h.Draw();
    DrawViewerOverlays(h.state);
    const std::vector<std::string> texts = h.Video->DrawnTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].ends_with("NN..."));
    EXPECT_LE((texts[0].size() + texts[1].size() + 3) * 6, 640u - 12u);
}

TEST(ViewerPointer, TheWheelStepsTheScaleAroundThePointerWithinOneToFour) {
    TViewerHarness h;
    h.SetLevel(200, 200, 1);
    h.state.ScrollX = 50;
    h.state.ScrollY = 40;
    // (320, 240) is cell (70, 55) at scale 1.
    EXPECT_TRUE(HandleInputEvent(h.state, Mouse(TInputEvent::TKind::Wheel, 320, 240, 1)));
    EXPECT_EQ(h.state.Scale, 2);
    EXPECT_EQ(CellAtPixel(h.state, 320, 240).X, 70);
    EXPECT_EQ(CellAtPixel(h.state, 320, 240).Y, 55);
    EXPECT_TRUE(HandleInputEvent(h.state, Mouse(TInputEvent::TKind::Wheel, 320, 240, 9)));
    EXPECT_EQ(h.state.Scale, 4);
    EXPECT_EQ(CellAtPixel(h.state, 320, 240).X, 70);
    EXPECT_FALSE(HandleInputEvent(h.state, Mouse(TInputEvent::TKind::Wheel, 320, 240, 1)));  // nothing beyond 4
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::Wheel, 0, 0, -9));
    EXPECT_EQ(h.state.Scale, 1);
    // Near the level's corner the scroll stops at 0.
    h.state.ScrollX = h.state.ScrollY = 0;
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::Wheel, 0, 0, -1));
    HandleInputEvent(h.state, Mouse(TInputEvent::TKind::Wheel, 600, 400, 1));
    EXPECT_EQ(h.state.ScrollX, 19);  // the point 37.5 cells in stays under x = 600: 37.5 - 600 / 32, rounded
}

TEST(ViewerPointer, ANoticeIsLoggedShownAndGoneAfterItsTime) {
    TViewerHarness h;
    h.SetLevel(4, 4, 1);
    {
        TLogCapture log;
        PostNotice(h.state, ExportNoticeText(745, 745, "/out"));
        EXPECT_NE(log.Text().find("Exported 745 files to /out\n"), std::string::npos);
    }
    h.Draw();
    DrawViewerOverlays(h.state);
    EXPECT_EQ(h.Video->DrawnTexts().back(), "Exported 745 files to /out");
    h.Now += kNoticeMs - 1;
    EXPECT_FALSE(ExpireNotice(h.state));
    h.Now += 1;
    EXPECT_TRUE(ExpireNotice(h.state));
    EXPECT_TRUE(h.state.Notice.empty());
    EXPECT_EQ(ExportNoticeText(700, 745, "/out"), "Exported 700 of 745 files to /out");
    EXPECT_EQ(GrabNoticeText(3, true, 1, 1, "/here"), "Wrote Level 3.png to /here");
    EXPECT_EQ(GrabNoticeText(3, false, 1, 1, "/here"), "Wrote 1 file (Level 3 Plane *.png) to /here");
}
}  // namespace
