#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "app/virtual_draw.h"
#include "platform/software_video.h"

namespace {
// A software layer of the given size in use for one test.
struct TWindow {
    std::shared_ptr<TSoftwareVideo> Video = std::make_shared<TSoftwareVideo>();
    TWindow(int w, int h) {
        Video->Open(w, h, 0, 0);
        SetVideoDevice(Video);
    }
    ~TWindow() { SetVideoDevice(nullptr); }
};

// A 16 × 16 opaque white tile.
TImagePtr Tile() {
    auto p = TPixmap::Create(16, 16, 4);
    p->Fill(0xFFFFFFFF);
    return CreateImage(*p);
}

// Bounding box of the white pixels of the back buffer: x0, y0, x1, y1 (exclusive).
std::array<int, 4> WhiteBox(const TPixmap& f) {
    std::array<int, 4> box = {f.Width(), f.Height(), 0, 0};
    for (int y = 0; y < f.Height(); ++y)
        for (int x = 0; x < f.Width(); ++x)
            if (f.GetPixel(x, y) == 0xFFFFFFFF) {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x + 1);
                box[3] = std::max(box[3], y + 1);
            }
    return box;
}
}  // namespace

TEST(VirtualDraw, ScaleAndClipFollowTheVirtualSize) {
    struct TCase {
        int WinW, WinH, VirtW, VirtH;
        double ScaleX, ScaleY;
        float x, y;
        std::array<int, 4> Tile;  // where a 16 × 16 tile drawn at (x, y) lands
    };
    const TCase cases[] = {
        {640, 480, 640, 480, 1.0, 1.0, 16, 16, {16, 16, 32, 32}},
        // Doubled: position and size both doubled.
        {640, 480, 320, 240, 2.0, 2.0, 16, 16, {32, 32, 64, 64}},
        {640, 480, 160, 120, 4.0, 4.0, 16, 0, {64, 0, 128, 64}},
        // Scale 3 on 640 × 480: 640 ÷ 213 is not 3; the last column reaches 639.
        {640, 480, 213, 160, 640.0 / 213, 3.0, 208, 144, {625, 432, 640, 480}},
    };
    for (const auto& c : cases) {
        TWindow w(c.WinW, c.WinH);
        SetVirtualResolution(c.VirtW, c.VirtH);
        EXPECT_EQ(VirtualWidth(), c.VirtW);
        EXPECT_DOUBLE_EQ(VirtualScaleX(), c.ScaleX);
        EXPECT_DOUBLE_EQ(VirtualScaleY(), c.ScaleY);
        DrawImageVirtual(*Tile(), c.x, c.y);
        EXPECT_EQ(WhiteBox(*w.Video->BackBuffer()), c.Tile) << c.VirtW;
    }
}

TEST(VirtualDraw, ViewportRoundsToWindowPixels) {
    TWindow w(640, 480);
    SetVirtualResolution(213, 160);
    // The whole virtual area is the whole window: (0, 0) to (640, 480).
    DrawImageVirtual(*Tile(), 212, 159);
    EXPECT_EQ(WhiteBox(*w.Video->BackBuffer()), (std::array<int, 4>{637, 477, 640, 480}));
    w.Video->Clear();
    // x0 = trunc(10 × 3.005 + 0.5) = 30, x1 = trunc(20 × 3.005 + 0.5) = 60; y 30 to 60.
    SetVirtualViewport(10, 10, 10, 10);
    DrawImageVirtual(*Tile(), 0, 0);
    EXPECT_EQ(WhiteBox(*w.Video->BackBuffer()), (std::array<int, 4>{30, 30, 48, 48}));
    w.Video->Clear();
    ResetVirtualViewport();
    DrawImageVirtual(*Tile(), 0, 0);
    EXPECT_EQ(WhiteBox(*w.Video->BackBuffer()), (std::array<int, 4>{0, 0, 48, 48}));
}

TEST(VirtualDraw, HandleSitsAtTheScaledPosition) {
    TWindow w(64, 64);
    SetVirtualResolution(32, 32);
    auto tile = Tile();
    tile->SetHandle(-2, 4);  // a sprite drawn 2 pixels right of and 4 above its cell corner
    DrawImageVirtual(*tile, 8, 8);
    EXPECT_EQ(WhiteBox(*w.Video->BackBuffer()), (std::array<int, 4>{20, 8, 52, 40}));
}
