// The viewer's frames on a made-up game: which layer shows where, the
// object modes, hexadecimal numbers, the overlay icons, the sprite pass and
// the view at every scale.
#include <gtest/gtest.h>

#include "game/object_sprites.h"
#include "app/viewer.h"
#include "app/virtual_draw.h"
#include "viewer_test_support.h"

namespace {
constexpr uint32_t kSpriteColor = 0xFF00FF00;
constexpr uint32_t kYellow = 0xFFFFFF55;

// Whether the 16x16 cell at window (x0, y0), drawn at scale 1, shows value
// as four hexadecimal digits: bits 12-15 top-left ... bits 0-3 bottom-right.
::testing::AssertionResult CellShowsHex(const TViewerHarness& h, int x0, int y0, uint16_t value) {
    const TImage& digits = *h.state.HexImage;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int shift = 12 - 8 * (y / 8) - 4 * (x / 8);
            const uint32_t want = digits.Pixel((value >> shift) & 15, x % 8, y % 8) | 0xFF000000u;
            if (h.Pixel(x0 + x, y0 + y) != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") of the cell is not digit " << ((value >> shift) & 15);
        }
    return ::testing::AssertionSuccess();
}

TEST(ViewerScale, ViewAndScrollLimitsFollowTheScaleAndTheLevel) {
    struct TCase {
        int width, height, Scale;
        bool Status;
        uint16_t LevelW, LevelH;
        int ViewW, ViewH, MaxX, MaxY;
    };
    const TCase cases[] = {
        {640, 480, 1, false, 100, 100, 40, 30, 60, 70},
        {640, 480, 2, false, 100, 100, 20, 15, 80, 85},
        {640, 480, 3, false, 100, 100, 13, 10, 87, 90},
        {640, 480, 4, false, 100, 100, 10, 7, 90, 93},
        {650, 490, 3, false, 100, 100, 13, 10, 87, 90},  // a size that no scale divides
        {640, 480, 1, false, 20, 10, 20, 10, 0, 0},      // a level smaller than the window
        {640, 480, 4, false, 10, 100, 10, 7, 0, 93},
        // The status line's band (39 pixels) is no part of the map area.
        {640, 480, 1, true, 100, 100, 40, 27, 60, 73},
        {640, 480, 3, true, 100, 100, 13, 9, 87, 91},
        {640, 480, 1, true, 20, 27, 20, 27, 0, 0},  // the last row ends just above the band
        {640, 480, 1, true, 20, 28, 20, 27, 0, 1},
    };
    for (const TCase& c : cases) {
        TViewerHarness h(c.width, c.height);
        h.state.ShowStatus = c.Status;
        h.SetLevel(c.LevelW, c.LevelH);
        SetDrawScale(h.state, c.Scale);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " scale " << c.Scale << " status "
                                        << c.Status);
        EXPECT_EQ(h.state.ViewTilesW, c.ViewW);
        EXPECT_EQ(h.state.ViewTilesH, c.ViewH);
        EXPECT_EQ(h.state.MaxScrollX, c.MaxX);
        EXPECT_EQ(h.state.MaxScrollY, c.MaxY);
        EXPECT_EQ(VirtualWidth(), c.width / c.Scale);
        EXPECT_EQ(VirtualHeight(), c.height / c.Scale);
    }
    TViewerHarness none;
    SetDrawScale(none.state, 2);
    EXPECT_EQ(none.state.ViewTilesW, 0);
    EXPECT_EQ(none.state.MaxScrollX, 0);
}

TEST(ViewerScale, TilesAreEnlargedAndTheStripPastTheWholeCellsShowsTheClearColour) {
    TViewerHarness h;
    h.state.ShowStatus = false;
    h.SetLevel(100, 100, 1);
    h.SetCell(1, 0, 0, 2);
    h.AddSprite(3, 48, 16, kSpriteColor);  // reaches from the last whole column into the strip
    h.SetCell(12, 2, 2, 3);
    SetDrawScale(h.state, 3);
    h.Draw();
    EXPECT_EQ(h.Pixel(47, 47), UnmaskedColor(1));
    EXPECT_EQ(h.Pixel(48, 0), UnmaskedColor(2));
    EXPECT_EQ(h.Pixel(95, 47), UnmaskedColor(2));
    // The virtual width 213 stretches each unit to 3.005 pixels: 13 whole
    // cells end at 625, and the 15 pixels after them show the clear colour,
    // with no part of a 14th cell nor of a sprite.
    for (int y : {0, 300, 479}) {
        EXPECT_EQ(h.Pixel(624, y), UnmaskedColor(1));
        EXPECT_EQ(h.Pixel(625, y), kPurple);
        EXPECT_EQ(h.Pixel(639, y), kPurple);
    }
    EXPECT_EQ(h.Pixel(624, 2 * 48 + 8), kSpriteColor);
    EXPECT_EQ(h.Pixel(630, 2 * 48 + 8), kPurple);
    EXPECT_EQ(h.Pixel(100, 479), UnmaskedColor(1));  // 10 rows of 48 fill the height
    // With the status line the rows end above its band: 9 rows of 48.
    h.state.ShowStatus = true;
    SetDrawScale(h.state, 3);
    h.Draw();
    EXPECT_EQ(h.Pixel(100, 431), UnmaskedColor(1));
    EXPECT_EQ(h.Pixel(100, 432), kPurple);
}

TEST(ViewerDraw, LayersAndObjectModesDecideWhatACellShows) {
    enum TShow { Background, Foreground, Object, Sprite, Purple, Hex };
    struct TCase {
        const char* What;
        uint16_t Object;
        bool Sprite;
        int Mode;
        std::array<bool, 4> Hidden;
        TShow Left, Right;  // left half (foreground transparent) and right half of the cell
    };
    const TCase cases[] = {
        {"sprite over everything", 3, true, 0, {}, Sprite, Sprite},
        {"key 3 keeps sprites", 3, true, 0, {false, false, true, false}, Sprite, Sprite},
        {"mode 1 shows the icon", 3, true, 1, {}, Background, Object},
        {"mode 1 with objects hidden", 3, true, 1, {false, false, true, false}, Background, Foreground},
        {"mode 2 shows numbers", 3, true, 2, {}, Hex, Hex},
        {"no sprite: icon in mode 0", 3, false, 0, {}, Background, Object},
        {"from 108 up a number", 200, false, 1, {}, Hex, Hex},
        {"beyond the masked tiles a number", 9, false, 0, {}, Hex, Hex},
        {"layers 0 and 1 hidden", 3, false, 1, {true, true, false, false}, Purple, Object},
        {"everything hidden but sprites", 3, true, 0, {true, true, true, true}, Sprite, Sprite},
        {"no object", 0, false, 0, {}, Background, Foreground},
        {"background hidden", 0, false, 0, {true, false, false, false}, Purple, Foreground},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TViewerHarness h;
        h.SetLevel(1, 1, 1, 2, c.Object);
        if (c.Sprite) h.AddSprite(c.Object, 16, 16, kSpriteColor);
        h.state.ObjectMode = c.Mode;
        h.state.HiddenLayers = c.Hidden;
        h.Draw();
        if (c.Left == Hex || c.Right == Hex) {
            EXPECT_TRUE(CellShowsHex(h, 0, 0, c.Object));
            continue;
        }
        auto colour = [&](TShow s) {
            switch (s) {
                case Background: return UnmaskedColor(1);
                case Foreground: return MaskedColor(2);
                case Object: return MaskedColor(c.Object);
                case Sprite: return kSpriteColor;
                default: return kPurple;
            }
        };
        EXPECT_EQ(h.Pixel(2, 5), colour(c.Left));
        EXPECT_EQ(h.Pixel(12, 5), colour(c.Right));
        EXPECT_EQ(h.Pixel(20, 5), kPurple);  // beyond the level
    }
}

TEST(ViewerDraw, TileValuesBeyondTheTilesetsShowTheirDigitsByNibble) {
    TViewerHarness h;
    h.SetLevel(3, 1, 0x1234);
    h.SetCell(1, 0, 0, 0);
    h.SetCell(1, 0, 1, 0xABCD);
    h.SetCell(2, 0, 0, 8);  // the first value past 8 tiles
    h.Draw();
    EXPECT_TRUE(CellShowsHex(h, 0, 0, 0x1234));
    EXPECT_TRUE(CellShowsHex(h, 16, 0, 0xABCD));
    EXPECT_TRUE(CellShowsHex(h, 32, 0, 0x0008));
    DrawHexNumber(nullptr, 0, 0, 1);  // no image: nothing drawn, no fault
}

TEST(ViewerDraw, OverlayIconsBySideValue) {
    struct TCase {
        uint8_t Top, Right, Bottom, Left;
        int WantTop, WantRight, WantBottom, WantLeft;
    };
    const TCase cases[] = {
        {1, 0, 0, 0, 0, -1, -1, -1},   {17, 0, 0, 0, 0, -1, -1, -1}, {33, 0, 33, 0, 0, -1, 8, -1},
        {57, 0, 57, 0, 0, -1, -1, -1}, {2, 1, 2, 0, 1, 7, 9, -1},    {3, 0, 3, 9, 2, -1, 10, 15},
        {4, 0, 4, 0, 3, -1, 11, -1},   {5, 0, 5, 0, 4, -1, 12, -1},  {6, 0, 6, 0, 5, -1, 13, -1},
        {7, 0, 7, 0, 6, -1, 14, -1},   {8, 0, 8, 0, -1, -1, -1, -1}, {0, 255, 1, 1, -1, 7, 8, 15},
        {9, 0, 9, 0, 0, -1, -1, -1},  // Keen Dreams' 9 clips as 1 on top
    };
    for (const TCase& c : cases) {
        TTileInfo info;
        info.TopPlane = {c.Top};
        info.RightPlane = {c.Right};
        info.BottomPlane = {c.Bottom};
        info.LeftPlane = {c.Left};
        const TOverlayIcons icons = OverlayIconsFor(info, 0);
        SCOPED_TRACE(testing::Message() << "top " << int(c.Top) << " bottom " << int(c.Bottom));
        EXPECT_EQ(icons.Top, c.WantTop);
        EXPECT_EQ(icons.Right, c.WantRight);
        EXPECT_EQ(icons.Bottom, c.WantBottom);
        EXPECT_EQ(icons.Left, c.WantLeft);
        const TOverlayIcons outside = OverlayIconsFor(info, 1);  // beyond the planes
        EXPECT_EQ(outside.Top + outside.Right + outside.Bottom + outside.Left, -4);
    }
}

TEST(ViewerDraw, OverlayLiesOnTopOfTheForegroundTile) {
    TViewerHarness h;
    h.SetLevel(2, 1, 1, 2);
    h.SetCell(1, 0, 1, 0);  // foreground 0 also gets its icons
    auto info = std::make_shared<TTileInfo>();
    info->TopPlane = {1, 0, 17};
    info->RightPlane = {0, 0, 0};
    info->BottomPlane = {0, 0, 8};
    info->LeftPlane = {0, 0, 1};
    h.state.Game.TileInfo = info;
    h.Draw();
    EXPECT_EQ(h.Pixel(10, 0), kYellow);           // top line of value 17
    EXPECT_EQ(h.Pixel(10, 1), MaskedColor(2));    // below it the tile
    EXPECT_EQ(h.Pixel(0, 8), 0xFFFF5555);         // red left side
    EXPECT_EQ(h.Pixel(4, 15), UnmaskedColor(1));  // bottom value 8 draws nothing
    EXPECT_EQ(h.Pixel(20, 0), kYellow);           // foreground 0, top value 1
    h.state.HiddenLayers[3] = true;
    h.Draw();
    EXPECT_EQ(h.Pixel(10, 0), MaskedColor(2));
    EXPECT_EQ(h.Pixel(20, 0), UnmaskedColor(1));
}

TEST(ViewerDraw, SpritePassReachesEightCellsBeyondTheView) {
    TViewerHarness h;
    h.SetLevel(80, 40, 1);
    h.state.ScrollX = 10;
    h.state.ScrollY = 5;
    h.AddSprite(1, 160, 16, kSpriteColor);          // drawn to the right of its cell
    h.AddSprite(2, 160, 16, kSpriteColor, 144, 0);  // drawn to the left of its cell
    h.SetCell(2, 6, 2, 1);                          // 8 cells left of the view: reaches in
    h.SetCell(1, 8, 2, 1);                          // 9 cells left: not drawn
    h.SetCell(57, 10, 2, 2);                        // 7 cells right of the view: reaches in
    h.SetCell(58, 12, 2, 2);                        // 8 cells right: not drawn
    h.SetCell(20, 0, 2, 1);                         // 5 rows above: reaches no pixel but is drawn off screen
    h.Draw();
    EXPECT_EQ(h.Pixel(20, 16 + 4), kSpriteColor);
    EXPECT_EQ(h.Pixel(5, 48 + 4), UnmaskedColor(1));
    EXPECT_EQ(h.Pixel(620, 80 + 4), kSpriteColor);
    EXPECT_EQ(h.Pixel(630, 112 + 4), UnmaskedColor(1));
    h.state.ObjectMode = 1;  // no sprite pass: icons instead
    h.Draw();
    EXPECT_EQ(h.Pixel(20, 16 + 4), UnmaskedColor(1));
}

}  // namespace
