/*
 * Draws rectangles and text in window pixels by changing the drawing layer's scale and origin for
 * one call, then putting back the scale that the virtual drawing module holds. Fills stretch a
 * cached one-pixel image, and outlines are four thin fills.
 */
#include "app/window_draw.h"

#include <map>

#include "app/virtual_draw.h"
#include "platform/video.h"

namespace {
// One pixel of the colour, stretched by the layer's scale to the rectangle.
const TImage* Swatch(uint32_t argb) {
    // One image for each distinct colour, kept until the process ends, so the pointer handed out
    // stays valid.
    static std::map<uint32_t, TImagePtr> made;
    TImagePtr& image = made[argb];
    if (!image) image = TImage::CreateFromArgb({argb}, 1, 1, 1);
    return image.get();
}

void RestoreVirtualScale() {
    Video().SetScale(static_cast<float>(VirtualScaleX()), static_cast<float>(VirtualScaleY()));
    Video().SetOrigin(0, 0);
}
}  // namespace

void FillWindowRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb) {
    if (width <= 0 || height <= 0) return;
    Video().SetOrigin(0, 0);
    // The image is one pixel, so the scale is the size: 200 by 12 gives a block of 200x12 pixels.
    Video().SetScale(static_cast<float>(width), static_cast<float>(height));
    Video().DrawImage(*Swatch(argb), static_cast<float>(x), static_cast<float>(y));
    RestoreVirtualScale();
}

void OutlineWindowRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb) {
    if (width <= 0 || height <= 0) return;
    FillWindowRect(x, y, width, 1, argb);
    // The last row lies inside the rectangle: y 10 with height 5 puts it at 14.
    FillWindowRect(x, y + height - 1, width, 1, argb);
    FillWindowRect(x, y, 1, height, argb);
    FillWindowRect(x + width - 1, y, 1, height, argb);
}

void DrawWindowText(const std::string& text, int32_t x, int32_t y, int r, int g, int b) {
    Video().SetOrigin(0, 0);
    Video().SetScale(1, 1);
    Video().SetColor(r, g, b);
    Video().DrawText(text, static_cast<float>(x), static_cast<float>(y));
    RestoreVirtualScale();
}
