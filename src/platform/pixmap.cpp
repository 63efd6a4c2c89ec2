/*
 * Keeps an image as rows of bytes and converts single pixels to and from ARGB values. GetPixel and
 * SetPixel check their coordinates, but Row does not, so Fill and Paste work out ranges inside the
 * image before they copy whole runs of bytes.
 */
#include "platform/pixmap.h"

#include <algorithm>
#include <cstring>

namespace {
// Larger pixmaps than this are refused: no level or sheet of the games comes near it.
constexpr int64_t kMaxPixels = int64_t{1} << 28;
}  // namespace

// The pitch is rounded up to a multiple of 4: 5 pixels of 3 bytes take 15 bytes and get 16.
TPixmap::TPixmap(int w, int h, int bpp)
    : width_(w), height_(h), bpp_(bpp), pitch_((w * bpp + 3) & ~3), data_(static_cast<size_t>(pitch_) * h) {}

std::shared_ptr<TPixmap> TPixmap::Create(int width, int height, int bytesPerPixel) {
    if (width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4)) return nullptr;
    // Multiplied in 64 bits because the product of two ints can overflow; the limit also keeps the
    // pitch within an int.
    if (static_cast<int64_t>(width) * height > kMaxPixels) return nullptr;
    return std::shared_ptr<TPixmap>(new TPixmap(width, height, bytesPerPixel));
}

uint32_t TPixmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = Row(y) + x * bpp_;
    uint32_t a = bpp_ == 4 ? p[3] : 255;
    return (a << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

void TPixmap::SetPixel(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = Row(y) + x * bpp_;
    p[0] = static_cast<uint8_t>(argb >> 16);
    p[1] = static_cast<uint8_t>(argb >> 8);
    p[2] = static_cast<uint8_t>(argb);
    if (bpp_ == 4) p[3] = static_cast<uint8_t>(argb >> 24);
}

void TPixmap::Fill(uint32_t argb) {
    for (int x = 0; x < width_; ++x) SetPixel(x, 0, argb);
    for (int y = 1; y < height_; ++y) std::memcpy(Row(y), Row(0), static_cast<size_t>(width_) * bpp_);
}

void TPixmap::Paste(const TPixmap& src, int x, int y) {
    // With x = -3 and a source 10 wide, columns 0 to 6 here come from source columns 3 to 9.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + src.width_), y1 = std::min(height_, y + src.height_);
    if (x0 >= x1 || y0 >= y1) return;
    for (int yy = y0; yy < y1; ++yy) {
        if (src.bpp_ == bpp_) {
            std::memcpy(Row(yy) + x0 * bpp_, src.Row(yy - y) + (x0 - x) * bpp_, static_cast<size_t>(x1 - x0) * bpp_);
        } else {
            for (int xx = x0; xx < x1; ++xx) SetPixel(xx, yy, src.GetPixel(xx - x, yy - y));
        }
    }
}
