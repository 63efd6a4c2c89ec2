// Drawing in a virtual coordinate space of the window size divided by the
// drawing scale. The drawing layer's scale enlarges images but does not move
// the position passed to it, so DrawImageVirtual scales the position itself.
// One module state per process.
#pragma once

#include <cstdint>

#include "platform/video.h"

// VirtualWidth × VirtualHeight becomes the whole window: the layer's scale is
// set to window size ÷ virtual size, its origin to (0, 0), and the clip to
// the whole virtual area.
void SetVirtualResolution(int32_t width, int32_t height);
void ResetVirtualViewport();
// The clip rectangle in virtual units, rounded to window pixels.
void SetVirtualViewport(int32_t x, int32_t y, int32_t w, int32_t h);
// Draws the frame with the image's handle at window position (x × ScaleX, y × ScaleY).
void DrawImageVirtual(const TImage& image, float x, float y, int frame = 0);

int32_t VirtualWidth();
int32_t VirtualHeight();
double VirtualScaleX();
double VirtualScaleY();
