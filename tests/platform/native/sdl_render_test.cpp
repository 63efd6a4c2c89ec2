// The SDL drawing layer follows the same rules as the pixmap one: the same
// calls give the same pixels. SDL's "dummy" video driver needs no display,
// and SDL gives its software renderer there. (Scales that are not whole may
// share the extra window pixels out differently between renderers, so the
// scene keeps to whole scales.)
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/native/native_platform.h"
#include "platform/software_video.h"

namespace {
// A 4 × 4 cell: opaque corners of four colours, a transparent middle cross.
TPixmapPtr Cell() {
    auto p = TPixmap::Create(4, 4, 4);
    const uint32_t c[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p->SetPixel(x, y, (x == 1 || y == 2) ? 0 : c[(y / 2) * 2 + x / 2]);
    return p;
}

void DrawScene(TVideoDevice& v) {
    auto sheet = TPixmap::Create(8, 4, 4);
    sheet->Paste(*Cell(), 0, 0);
    sheet->Fill(0);
    sheet->Paste(*Cell(), 4, 0);
    auto img = CreateImage(*sheet, 4, 4, 0, 2);
    v.SetClearColor(128, 0, 128);
    v.Clear();
    v.SetScale(1, 1);
    v.DrawImage(*img, 2, 2, 1);
    v.SetScale(2, 3);
    v.DrawImage(*img, 10, 1, 1);
    img->SetHandle(2, 1);
    v.SetScale(3, 3);
    v.DrawImage(*img, 30, 20, 1);
    v.SetViewport(0, 30, 20, 10);
    v.SetScale(4, 4);
    v.DrawImage(*img, 4, 28, 1);
    v.SetViewport(0, 0, 64, 48);
    v.SetScale(1, 1);
    v.SetOrigin(40, 0);
    v.SetColor(255, 255, 255);
    v.DrawText("Ab1", 0, 0);
    v.SetOrigin(0, 0);
}
}  // namespace

TEST(SdlVideo, SameFrameAsThePixmapLayer) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TSdlPlatform sdl = CreateSdlPlatform();
    if (!sdl.Video->Open(64, 48, 0, 0)) GTEST_SKIP() << "SDL cannot open a window here";
    TSoftwareVideo soft;
    ASSERT_TRUE(soft.Open(64, 48, 0, 0));
    DrawScene(*sdl.Video);
    DrawScene(soft);
    TPixmapPtr a = sdl.Video->ReadPixels(), b = soft.ReadPixels();
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    int differ = 0;
    std::string where;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (a->GetPixel(x, y) != b->GetPixel(x, y) && differ++ < 5)
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    EXPECT_EQ(differ, 0) << where;
    // The scene is really there: the red corner of the cell at (2, 2), the
    // clip cutting the last cell at row 30, a white text pixel.
    EXPECT_EQ(a->GetPixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(a->GetPixel(4, 29), 0xFF800080u);
    EXPECT_EQ(a->GetPixel(4, 30), 0xFF00FF00u);
    EXPECT_EQ(a->GetPixel(42, 1), 0xFFFFFFFFu);
    EXPECT_FALSE(sdl.Input->CloseRequested());
    EXPECT_FALSE(sdl.Input->KeyHit(KEY_ESCAPE));
    sdl.Video->Close();
}
