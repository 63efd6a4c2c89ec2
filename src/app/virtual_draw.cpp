#include "app/virtual_draw.h"

namespace {
int32_t g_width = 0, g_height = 0;
double g_scaleX = 1.0, g_scaleY = 1.0;

// Conversion to int32 toward zero, after adding a half: rounds the
// non-negative positions of a clip rectangle.
int32_t RoundPos(double v) { return static_cast<int32_t>(v + 0.5); }
}  // namespace

int32_t VirtualWidth() { return g_width; }
int32_t VirtualHeight() { return g_height; }
double VirtualScaleX() { return g_scaleX; }
double VirtualScaleY() { return g_scaleY; }

void SetVirtualResolution(int32_t width, int32_t height) {
    g_width = width;
    g_height = height;
    // A virtual size of 0 would divide by zero: the scale is then left as it
    // was (nothing can be drawn in an empty area anyway).
    if (width > 0) g_scaleX = static_cast<double>(Video().Width()) / width;
    if (height > 0) g_scaleY = static_cast<double>(Video().Height()) / height;
    Video().SetScale(static_cast<float>(g_scaleX), static_cast<float>(g_scaleY));
    Video().SetOrigin(0, 0);
    ResetVirtualViewport();
}

void ResetVirtualViewport() { SetVirtualViewport(0, 0, g_width, g_height); }

void SetVirtualViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t x0 = RoundPos(x * g_scaleX), y0 = RoundPos(y * g_scaleY);
    const int32_t x1 = RoundPos((static_cast<double>(x) + w) * g_scaleX);
    const int32_t y1 = RoundPos((static_cast<double>(y) + h) * g_scaleY);
    Video().SetViewport(x0, y0, x1 - x0, y1 - y0);
}

void DrawImageVirtual(const TImage& image, float x, float y, int frame) {
    Video().DrawImage(image, static_cast<float>(x * g_scaleX), static_cast<float>(y * g_scaleY), frame);
}
