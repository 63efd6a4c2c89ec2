/*
 * Draws images, text and rectangles into a 24-bit back buffer, deciding coverage by pixel centres.
 * Origin, scale, colour and clip rectangle are state kept between calls, so each draw uses
 * whatever was set last. Text becomes one small rectangle per glyph dot, while images have their
 * own loop; both get their pixel range from CoveredSpan. Flip publishes the buffer and its list of
 * texts as the shown frame and then sleeps.
 */
#include "platform/software_video.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/font.h"
#include "platform/process.h"

namespace {
uint32_t Rgb(int r, int g, int b) {
    // Clamping keeps a component inside its own byte: 300 becomes 255 instead of spilling into the
    // channel above.
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Blends an ARGB colour over the RGB pixel p.
inline void Blend(uint8_t* p, uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 0) return;
    const uint8_t rgb[3] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                            static_cast<uint8_t>(argb)};
    // Adding 127 rounds the division to nearest: 201 at alpha 128 over 0 is 25728 / 255 = 100.9
    // and is stored as 101, where plain division would give 100.
    for (int i = 0; i < 3; ++i)
        p[i] = a == 255 ? rgb[i] : static_cast<uint8_t>((rgb[i] * a + p[i] * (255 - a) + 127) / 255);
}

// The first and one-past-last window pixel whose centre lies in [start, start + length).
void CoveredSpan(double start, double length, int lo, int hi, int& first, int& end) {
    // Pixel i has its centre at i + 0.5. Start 1.2 and length 2 give f = ceil(0.7) = 1 and e =
    // ceil(2.7) = 3, so pixels 1 and 2 are covered.
    double f = std::ceil(start - 0.5), e = std::ceil(start + length - 0.5);
    first = static_cast<int>(std::clamp(f, static_cast<double>(lo), static_cast<double>(hi)));
    end = static_cast<int>(std::clamp(e, static_cast<double>(lo), static_cast<double>(hi)));
}
}  // namespace

// The depth is ignored, as the buffer always has three bytes a pixel. Clear and draw colours set
// earlier survive a reopening, but scale, origin, clip and text lists start afresh.
bool TSoftwareVideo::Open(int width, int height, int, int hz) {
    back_ = TPixmap::Create(width, height, 3);
    shown_.reset();
    if (!back_) return false;
    hz_ = std::max(hz, 0);
    flips_ = 0;
    drawnTexts_.clear();
    shownTexts_.clear();
    scaleX_ = scaleY_ = 1;
    originX_ = originY_ = 0;
    SetViewport(0, 0, width, height);
    back_->Fill(clearColor_);
    return true;
}

void TSoftwareVideo::Resize(int width, int height) {
    if (!back_ || width <= 0 || height <= 0) return;
    // Made in a local first, so that a failed creation keeps the old buffer. The shown frame keeps
    // its old size until the next Flip.
    TPixmapPtr resized = TPixmap::Create(width, height, 3);
    if (!resized) return;
    back_ = std::move(resized);
    scaleX_ = scaleY_ = 1;
    originX_ = originY_ = 0;
    SetViewport(0, 0, width, height);
    back_->Fill(clearColor_);
    drawnTexts_.clear();
}

void TSoftwareVideo::Close() {
    back_.reset();
    shown_.reset();
}

void TSoftwareVideo::SetClearColor(int r, int g, int b) { clearColor_ = Rgb(r, g, b); }
void TSoftwareVideo::Clear() {
    if (back_) back_->Fill(clearColor_);
    drawnTexts_.clear();
}
void TSoftwareVideo::SetColor(int r, int g, int b) { color_ = Rgb(r, g, b); }
void TSoftwareVideo::SetScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void TSoftwareVideo::SetOrigin(float x, float y) {
    originX_ = x;
    originY_ = y;
}
void TSoftwareVideo::SetViewport(int x, int y, int width, int height) {
    clipX_ = x;
    clipY_ = y;
    clipW_ = std::max(width, 0);
    clipH_ = std::max(height, 0);
}

// Takes window coordinates: the caller has already applied origin and scale.
void TSoftwareVideo::FillRect(float left, float top, float width, float height, uint32_t argb) {
    if (!back_) return;
    int x0, x1, y0, y1;
    CoveredSpan(left, width, std::max(clipX_, 0), std::min(clipX_ + clipW_, back_->Width()), x0, x1);
    CoveredSpan(top, height, std::max(clipY_, 0), std::min(clipY_ + clipH_, back_->Height()), y0, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Blend(back_->Row(y) + 3 * x, argb);
}

void TSoftwareVideo::DrawImage(const TImage& image, float x, float y, int frame) {
    if (!back_ || frame < 0 || frame >= image.Frames() || scaleX_ <= 0 || scaleY_ <= 0) return;
    const double sx = scaleX_, sy = scaleY_;
    // The scale applies to the handle but not to the position: origin 10, x 5, handle 4 and scale
    // 2 put the left edge at 7, so the handle lands on 15.
    const double left = originX_ + x - image.HandleX() * sx, top = originY_ + y - image.HandleY() * sy;
    const int cw = image.CellWidth(), ch = image.CellHeight();
    int x0, x1, y0, y1;
    CoveredSpan(left, cw * sx, std::max(clipX_, 0), std::min(clipX_ + clipW_, back_->Width()), x0, x1);
    CoveredSpan(top, ch * sy, std::max(clipY_, 0), std::min(clipY_ + clipH_, back_->Height()), y0, y1);
    if (x0 >= x1) return;
    // Nearest image column of each window column's centre: the same for every
    // row. The buffer is kept between draws (a frame is thousands of cells).
    std::vector<int>& columns = columns_;
    columns.resize(static_cast<size_t>(x1 - x0));
    // With left 10 and scale 2, window column 13 maps to floor(3.5 / 2) = image column 1. The
    // clamp catches rounding at the cell's edges.
    for (int px = x0; px < x1; ++px)
        columns[px - x0] = std::clamp(static_cast<int>(std::floor((px + 0.5 - left) / sx)), 0, cw - 1);
    const int* cols = columns.data();
    const int n = x1 - x0;
    for (int py = y0; py < y1; ++py) {
        // Nearest image pixel of this window pixel's centre.
        const int v = std::clamp(static_cast<int>(std::floor((py + 0.5 - top) / sy)), 0, ch - 1);
        uint8_t* out = back_->Row(py) + 3 * x0;
        // Frames are stored one after another, each ch rows of cw pixels: row 3 of frame 2 with 8
        // × 8 cells starts at (2 * 8 + 3) * 8 = 152.
        const uint32_t* source = image.Data() + (static_cast<size_t>(frame) * ch + v) * cw;
        for (int k = 0; k < n; ++k, out += 3) {
            const uint32_t argb = source[cols[k]];
            const uint32_t a = argb >> 24;
            if (a == 255) {
                // Opaque, the common case of tiles: a plain store.
                out[0] = static_cast<uint8_t>(argb >> 16);
                out[1] = static_cast<uint8_t>(argb >> 8);
                out[2] = static_cast<uint8_t>(argb);
            } else if (a != 0) {
                Blend(out, argb);
            }
        }
    }
}

void TSoftwareVideo::DrawText(const std::string& text, float x, float y) {
    if (!back_ || scaleX_ <= 0 || scaleY_ <= 0) return;
    // Recorded before any clipping, so a text that falls outside the clip rectangle is listed too.
    drawnTexts_.push_back(text);
    const double left = originX_ + x, top = originY_ + y;
    for (size_t i = 0; i < text.size(); ++i) {
        // One glyph per byte; the cast keeps bytes from 0x80 up from becoming negative where char
        // is signed.
        const uint8_t* glyph = FontGlyph(static_cast<unsigned char>(text[i]));
        // In the dot test below, bit 4 of a glyph row is its leftmost column.
        const double cx = left + static_cast<double>(i) * kFontCellWidth * scaleX_;
        // One blank row above the glyph, one below the descenders.
        for (int r = 0; r < kFontGlyphHeight; ++r)
            for (int c = 0; c < kFontGlyphWidth; ++c)
                if (glyph[r] & (0x10 >> c))
                    FillRect(static_cast<float>(cx + c * scaleX_), static_cast<float>(top + (r + 1) * scaleY_), scaleX_,
                             scaleY_, color_);
    }
}

// The shown frame must be complete before the sleep, because in a scripted run the sleep plays
// commands such as a screenshot that read it.
void TSoftwareVideo::Flip() {
    if (back_) {
        if (!shown_ || shown_->Width() != back_->Width() || shown_->Height() != back_->Height())
            shown_ = TPixmap::Create(back_->Width(), back_->Height(), 3);
        shown_->Paste(*back_, 0, 0);
        shownTexts_ = drawnTexts_;
        ++flips_;
    }
    // Whole milliseconds: 60 Hz sleeps 16. Without a rate the call is still made, with 0.
    SleepMs(hz_ > 0 ? static_cast<uint32_t>(1000 / hz_) : 0);
}

TPixmapPtr TSoftwareVideo::ReadPixels() {
    if (!back_) return nullptr;
    auto copy = TPixmap::Create(back_->Width(), back_->Height(), 3);
    copy->Paste(*back_, 0, 0);
    return copy;
}
