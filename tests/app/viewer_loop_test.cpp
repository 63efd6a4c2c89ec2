// The viewer loop's keys: scrolling and its limits, layer and mode toggles,
// scales, level changes with wrapping, level information, and the end.
#include <gtest/gtest.h>

#include "app/info_box.h"
#include "app/viewer.h"
#include "maps/maphead.h"
#include "platform/process.h"
#include "reference_decoders.h"
#include "test_support.h"
#include "viewer_test_support.h"

namespace {

TEST(ViewerKeys, ScrollingIsClampedToTheLevel) {
    struct TCase {
        const char* What;
        int StartX, StartY;
        std::vector<int> Keys;
        int WantX, WantY;
    };
    const TCase cases[] = {
        {"left at the edge", 0, 0, {KEY_LEFT, KEY_UP}, 0, 0},
        {"right and down", 3, 4, {KEY_RIGHT, KEY_DOWN}, 4, 5},
        {"right at the limit", 10, 10, {KEY_RIGHT, KEY_DOWN}, 10, 10},
        {"left and right cancel", 5, 5, {KEY_LEFT, KEY_RIGHT}, 5, 5},
        {"out of range before", 30, -4, {}, 10, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TViewerHarness h;
        h.state.ShowStatus = false;
        h.SetLevel(50, 40);  // 40 x 30 visible: scroll limits 10, 10
        h.state.ScrollX = c.StartX;
        h.state.ScrollY = c.StartY;
        for (int key : c.Keys) h.Keys->Press(key);
        EXPECT_TRUE(ViewerIteration(h.state));
        EXPECT_EQ(h.state.ScrollX, c.WantX);
        EXPECT_EQ(h.state.ScrollY, c.WantY);
    }
}

TEST(ViewerKeys, ASmallLevelDoesNotScroll) {
    TViewerHarness h;
    h.SetLevel(20, 10);
    h.Keys->Press(KEY_RIGHT);
    h.Keys->Press(KEY_DOWN);
    ViewerIteration(h.state);
    EXPECT_EQ(h.state.ScrollX, 0);
    EXPECT_EQ(h.state.ScrollY, 0);
    EXPECT_TRUE(h.state.Redraw);  // the key still asks for a redraw
}

TEST(ViewerKeys, TogglesModesAndScales) {
    TViewerHarness h;
    h.state.ShowStatus = false;
    h.SetLevel(50, 40);
    ViewerIteration(h.state);  // the first frame
    EXPECT_FALSE(h.state.Redraw);
    const int flips = h.Video->Flips();
    ViewerIteration(h.state);  // idle: sleeps 50 ms, draws nothing
    EXPECT_EQ(h.Video->Flips(), flips);
    EXPECT_EQ(h.Now, 50u);

    for (int key : {KEY_1, KEY_3, KEY_4}) h.Keys->Press(key);
    h.Keys->Press(KEY_TAB);
    ViewerIteration(h.state);
    EXPECT_EQ(h.state.HiddenLayers, (std::array<bool, 4>{true, false, true, true}));
    EXPECT_EQ(h.state.ObjectMode, 1);
    EXPECT_TRUE(h.state.Redraw);
    for (int i = 0; i < 2; ++i) {
        h.Keys->Press(KEY_TAB);
        ViewerIteration(h.state);
    }
    EXPECT_EQ(h.state.ObjectMode, 0);

    // The keys zoom around the window's centre: cell (30, 25) at (320,
    // 240) stays there, 5 cells of 64 pixels right of the view's corner
    // and 3.75 below it (rounded to 4).
    h.state.ScrollX = h.state.ScrollY = 10;
    h.Keys->Press(KEY_F8);
    ViewerIteration(h.state);
    EXPECT_EQ(h.state.Scale, 4);
    EXPECT_EQ(h.state.ScrollX, 25);
    EXPECT_EQ(h.state.ScrollY, 21);
    h.state.ScrollX = 35;
    h.state.ScrollY = 30;
    h.Keys->Press(KEY_F5);
    ViewerIteration(h.state);
    EXPECT_EQ(h.state.Scale, 1);
    EXPECT_EQ(h.state.ScrollX, 10);  // clamped otherwise
    EXPECT_EQ(h.state.ScrollY, 10);
    h.Keys->Press(KEY_F6);
    h.Keys->Press(KEY_F7);
    ViewerIteration(h.state);
    EXPECT_EQ(h.state.Scale, 3);  // F7 comes after F6
}

TEST(ViewerKeys, EscapeOrACloseRequestEndsTheLoop) {
    TViewerHarness h;
    h.SetLevel(5, 5);
    EXPECT_TRUE(ViewerIteration(h.state));
    h.Keys->Press(KEY_ESCAPE);
    EXPECT_FALSE(ViewerIteration(h.state));
    h.Keys->closeRequested_ = true;
    EXPECT_FALSE(ViewerIteration(h.state));
}

TEST(ViewerKeys, ASuspendedWindowSleepsAndRedrawsWhenBack) {
    TViewerHarness h;
    h.SetLevel(5, 5);
    ViewerIteration(h.state);
    h.Keys->suspended_ = true;
    // Closing a minimised window ends the wait.
    SetClockHooks([&h] { return h.Now; },
                  [&h](uint32_t ms) {
                      h.Now += ms;
                      h.Keys->closeRequested_ = h.Now >= 300;
                  });
    EXPECT_FALSE(ViewerIteration(h.state));
    EXPECT_TRUE(h.state.Redraw);
    EXPECT_EQ(h.Now, 300u);
}

// Levels 3, 7 and 42 of a made-up map file; 50 is marked absent by -1.
class ViewerLevels : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::optional<TLevel>> levels(100);
        for (int n : {3, 7, 42}) {
            TLevel level;
            level.Width = static_cast<uint16_t>(n);
            level.Height = 2;
            level.Name = n == 7 ? "  Seven\x01" : "Level " + std::to_string(n);
            for (auto& plane : level.Planes) plane.assign(static_cast<size_t>(n) * 2, 1);
            levels[n] = level;
        }
        TMapSetFiles files = BuildMapSet(levels, 0xABCD, TMapEncoding::Carmack).value();
        WriteFileBytes(dir_ / "GAMEMAPS.TST", files.Gamemaps);
        WriteFileBytes(dir_ / "MAPHEAD.TST", files.Maphead);
        h.state.Game.MapFile = dir_ / "GAMEMAPS.TST";
        // The levels are decoded from the bytes the loader keeps.
        h.state.Game.Map.Bytes = std::make_shared<const std::vector<uint8_t>>(files.Gamemaps);
        h.state.Game.Maphead = LoadMaphead(TSource(dir_ / "MAPHEAD.TST")).value();
        h.state.Game.Maphead->LevelOffsets[50] = -1;
    }
    int Width() const { return h.state.CurrentLevel ? h.state.CurrentLevel->Width : -1; }

    TLogCapture log_;
    TTempDir dir_;
    TViewerHarness h;
};

TEST_F(ViewerLevels, PageKeysStepThroughUsableLevelsAndWrap) {
    struct TStep {
        int key, Level;
    };
    LoadLevel(h.state);  // level 0, whose offset is 0
    const TStep steps[] = {{KEY_PAGEDOWN, 3}, {KEY_PAGEDOWN, 7}, {KEY_PAGEDOWN, 42}, {KEY_PAGEDOWN, 3},
                           {KEY_PAGEUP, 42},  {KEY_PAGEUP, 7},   {KEY_PAGEUP, 3},    {KEY_PAGEUP, 42}};
    for (const TStep& s : steps) {
        h.Keys->Press(s.key);
        ViewerIteration(h.state);
        h.Keys->Release(s.key);
        EXPECT_EQ(h.state.LevelNumber, s.Level);
        EXPECT_EQ(Width(), s.Level);
    }
}

TEST_F(ViewerLevels, ANewLevelStartsAtItsTopLeftCorner) {
    h.state.LevelNumber = 42;
    LoadLevel(h.state);
    h.state.ScrollX = 2;
    h.state.ScrollY = 1;
    ChangeLevel(h.state, +1);
    EXPECT_EQ(h.state.LevelNumber, 3);
    EXPECT_EQ(h.state.ScrollX, 0);
    EXPECT_EQ(h.state.ScrollY, 0);
}

TEST_F(ViewerLevels, ALevelThatFailsKeepsThePreviousOneAndItsNumber) {
    h.state.LevelNumber = 7;
    LoadLevel(h.state);
    h.state.Game.Maphead->LevelOffsets[20] = 0x7FFFFF00;  // beyond the file
    h.Keys->Press(KEY_RIGHT);
    h.state.LevelNumber = 20;
    LoadLevel(h.state);
    EXPECT_EQ(Width(), 7);
    EXPECT_EQ(h.state.LevelNumber, 20);
    EXPECT_FALSE(h.Keys->KeyDown(KEY_RIGHT));  // pending keys forgotten
}

TEST_F(ViewerLevels, NoUsableLevelLeavesTheLevelAlone) {
    h.state.LevelNumber = 7;
    LoadLevel(h.state);
    // With no usable offset left, the search has to give up after going round instead of looping
    // on.
    h.state.Game.Maphead->LevelOffsets.fill(0);
    ChangeLevel(h.state, -1);
    EXPECT_EQ(h.state.LevelNumber, 7);
    EXPECT_EQ(Width(), 7);
}

// F1 opens the box in the window (no message box): the level, its objects
// by kind, the keys; F1 again turns its pages and closes it after the
// last; Escape closes it without quitting.
TEST_F(ViewerLevels, F1ShowsTheLevelInformationInTheWindow) {
    h.state.LevelNumber = 7;
    LoadLevel(h.state);
    h.Keys->Press(KEY_F1);
    h.Keys->Press(KEY_DOWN);  // checked before F1, so seen
    ViewerIteration(h.state);
    EXPECT_TRUE(h.Dialogs->Shown.empty());
    EXPECT_EQ(h.state.InfoPage, 0);
    // The level's lines, then its objects by kind: the harness's table names
    // none, so the value stands for its kind.
    const std::vector<std::string> lines = InfoBoxLines(h.state);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"Map       7: Seven", "Map size  7 x 2", "", "Objects: 14", "  14  1"}));
    ViewerIteration(h.state);  // drawn
    const std::vector<std::string> drawn = h.Video->DrawnTexts();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Map size  7 x 2"), drawn.end());
    h.Keys->Press(KEY_ESCAPE);
    EXPECT_TRUE(ViewerIteration(h.state));  // the box closes, the viewer goes on
    EXPECT_EQ(h.state.InfoPage, -1);
    h.Keys->Press(KEY_F1);
    ViewerIteration(h.state);
    h.Keys->Press(KEY_F1);
    ViewerIteration(h.state);  // one page in a 640 x 480 window: F1 again closes it
    EXPECT_EQ(h.state.InfoPage, -1);
    h.state.CurrentLevel = nullptr;
    h.state.LevelNumber = 9;
    EXPECT_EQ(InfoBoxLines(h.state).front(), "Map  9");
}

}  // namespace
