#include <gtest/gtest.h>

#include <zlib.h>

#include "platform/embedded.h"
#include "platform/font.h"
#include "platform/software_video.h"
#include "platform/stream.h"
#include "test_support.h"

namespace {
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kClear = 0x00000000;

// A 2 × 2 cell whose pixels differ: red, green / blue, transparent.
TPixmapPtr Quad() {
    auto p = TPixmap::Create(2, 2, 4);
    p->SetPixel(0, 0, kRed);
    p->SetPixel(1, 0, kGreen);
    p->SetPixel(0, 1, kBlue);
    p->SetPixel(1, 1, kClear);
    return p;
}

// The frame as a picture of letters: R, G, B, . (black), ? (anything else).
std::vector<std::string> Picture(const TPixmap& frame, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            switch (frame.GetPixel(x, y)) {
                case kRed: row += 'R'; break;
                case kGreen: row += 'G'; break;
                case kBlue: row += 'B'; break;
                case 0xFF000000: row += '.'; break;
                case 0xFFFFFFFF: row += 'W'; break;
                default: row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TSoftwareVideo OpenVideo(int w, int h) {
    TSoftwareVideo v;
    EXPECT_TRUE(v.Open(w, h, 0, 0));
    v.SetClearColor(0, 0, 0);
    v.Clear();
    return v;
}
}  // namespace

TEST(Image, CellsAreCutRowByRowOverTheGrid) {
    // 3 × 2 cells of 1 × 1: the cell number is the pixel's blue value.
    auto p = TPixmap::Create(3, 2, 3);
    for (int i = 0; i < 6; ++i) p->SetPixel(i % 3, i / 3, 0xFF000000u | i);
    auto img = CreateImage(*p, 1, 1, 2, 4);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Frames(), 4);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(img->Pixel(f, 0, 0), 0xFF000000u | (f + 2)) << f;
    EXPECT_FALSE(CreateImage(*p, 1, 1, 2, 5));  // only 6 cells
    EXPECT_FALSE(CreateImage(*p, 4, 1, 0, 1));  // no whole cell
    EXPECT_FALSE(CreateImage(*p, 1, 1, 0, 0));
    EXPECT_FALSE(CreateImage(*p, 0, 1, 0, 1));
    EXPECT_FALSE(CreateImage(*p, 1, 1, 1, 0x7FFFFFFF));  // no wrap past the check
}

TEST(SoftwareVideo, ScaleEnlargesWithoutMovingThePosition) {
    struct TCase {
        float Sx, Sy, x, y, Hx, Hy;
        std::vector<std::string> Picture;
    };
    const TCase cases[] = {
        {1, 1, 1, 1, 0, 0, {"......", ".RG...", ".B....", "......"}},
        // Doubled: the cell's corner stays at (1, 1), each pixel becomes 2 × 2.
        {2, 2, 1, 1, 0, 0, {"......", ".RRGG.", ".RRGG.", ".BB...", ".BB..."}},
        // The handle is in image pixels and is enlarged with the image.
        {2, 2, 3, 3, 1, 1, {"......", ".RRGG.", ".RRGG.", ".BB...", ".BB..."}},
        {3, 1, 0, 0, 0, 0, {"RRRGGG", "BBB...", "......"}},
        // A scale that is not whole: 3 window pixels for 2 image pixels, the
        // pixel centres (0.5, 1.5, 2.5) pick image pixels 0, 1, 1.
        {1.5f, 1.5f, 0, 0, 0, 0, {"RGG...", "B.....", "B.....", "......"}},
    };
    for (const auto& c : cases) {
        TSoftwareVideo v = OpenVideo(6, static_cast<int>(c.Picture.size()));
        auto img = CreateImage(*Quad());
        img->SetHandle(c.Hx, c.Hy);
        v.SetScale(c.Sx, c.Sy);
        v.DrawImage(*img, c.x, c.y);
        EXPECT_EQ(Picture(*v.BackBuffer(), 6, static_cast<int>(c.Picture.size())), c.Picture)
            << c.Sx << " " << c.x << " " << c.Hx;
    }
}

TEST(SoftwareVideo, ClipOriginFramesAndTransparency) {
    TSoftwareVideo v = OpenVideo(6, 3);
    auto img = CreateImage(*Quad());
    v.SetScale(2, 2);
    v.SetViewport(1, 0, 2, 2);  // only columns 1-2, rows 0-1
    v.DrawImage(*img, 0, 0);
    EXPECT_EQ(Picture(*v.BackBuffer(), 6, 3), (std::vector<std::string>{".RG...", ".RG...", "......"}));

    v.SetViewport(0, 0, 6, 3);
    v.SetScale(1, 1);
    v.SetOrigin(4, 1);
    v.Clear();  // the whole window, whatever the clip
    v.SetClearColor(255, 255, 255);
    v.DrawImage(*img, 0, 0);
    v.DrawImage(*img, 0, 0, 1);   // out of range: nothing
    v.DrawImage(*img, 0, 0, -1);  // likewise
    EXPECT_EQ(Picture(*v.BackBuffer(), 6, 3), (std::vector<std::string>{"......", "....RG", "....B."}));

    // A half-transparent pixel blends.
    auto half = TPixmap::Create(1, 1, 4);
    half->SetPixel(0, 0, 0x80FFFFFF);
    v.SetOrigin(0, 0);
    v.DrawImage(*CreateImage(*half), 0, 0);
    EXPECT_EQ(v.BackBuffer()->GetPixel(0, 0), 0xFF808080u);
}

TEST(SoftwareVideo, TextIsDrawnInTheColourAndScaled) {
    TSoftwareVideo v = OpenVideo(16, 24);
    v.SetColor(255, 255, 255);
    v.DrawText("I", 0, 0);
    // The glyph of I: top bar .###. one row below the top of the line.
    EXPECT_EQ(Picture(*v.BackBuffer(), 6, 3), (std::vector<std::string>{"......", ".WWW..", "..W..."}));
    EXPECT_EQ(v.TextWidth("Map 1"), 5 * kFontCellWidth);
    EXPECT_EQ(v.TextHeight("x"), kFontCellHeight);

    v.Clear();
    v.SetScale(2, 2);
    v.DrawText("I", 0, 0);
    EXPECT_EQ(Picture(*v.BackBuffer(), 8, 4),
              (std::vector<std::string>{"........", "........", "..WWWWWW", "..WWWWWW"}));
    // Every printable character has a glyph, distinct from the box of the others.
    for (int c = 33; c < 127; ++c) EXPECT_NE(FontGlyph(static_cast<unsigned char>(c)), FontGlyph(1)) << c;
}

TEST(SoftwareVideo, FlipKeepsTheShownFrame) {
    TSoftwareVideo v = OpenVideo(2, 1);
    EXPECT_FALSE(v.ShownFrame());
    v.SetClearColor(255, 0, 0);
    v.Clear();
    v.Flip();
    v.SetClearColor(0, 0, 255);
    v.Clear();
    ASSERT_TRUE(v.ShownFrame());
    EXPECT_EQ(v.ShownFrame()->GetPixel(1, 0), kRed);
    EXPECT_EQ(v.BackBuffer()->GetPixel(1, 0), kBlue);
    EXPECT_EQ(v.Flips(), 1);
}

namespace {
// Loads a 1 × 2 pixmap from any stream that starts with "PX".
class TTwoPixelLoader : public TPixmapLoader {
public:
    TPixmapPtr LoadPixmap(TStream& s) override {
        char sig[2] = {};
        if (s.Read(sig, 2) != 2 || sig[0] != 'P' || sig[1] != 'X') return nullptr;
        auto p = TPixmap::Create(1, 2, 4);
        p->SetPixel(0, 0, kRed);
        p->SetPixel(0, 1, kGreen);
        return p;
    }
};
// Reads past the end of anything: a damaged file must not escape as an error.
class TThrowingLoader : public TPixmapLoader {
public:
    TPixmapPtr LoadPixmap(TStream& s) override {
        s.Seek(s.Size());
        NextU32(s);
        return nullptr;
    }
};
}  // namespace

TEST(PixmapLoaders, TriedInOrderFromTheStart) {
    static const uint8_t kFile[] = {'P', 'X'};
    RegisterEmbeddedFile("video_test_px", kFile);
    auto thrower = std::make_shared<TThrowingLoader>();
    auto loader = std::make_shared<TTwoPixelLoader>();
    RegisterPixmapLoader(thrower);
    RegisterPixmapLoader(loader);
    auto img = LoadImageURL("incbin::video_test_px", 1, 1, 0, 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Pixel(1, 0, 0), kGreen);
    EXPECT_FALSE(LoadImageURL("incbin::video_test_px", 1, 1, 0, 3));
    EXPECT_FALSE(LoadPixmapURL("incbin::no_such_file"));
    UnregisterPixmapLoader(loader.get());
    EXPECT_FALSE(LoadPixmapURL("incbin::video_test_px"));
    UnregisterPixmapLoader(thrower.get());
}
