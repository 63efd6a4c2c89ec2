// Drawing in window pixels over a frame drawn at the virtual resolution: the
// status line, the notices and the selection outline keep one size at every
// drawing scale. Each call restores the virtual scale and origin after it.
#pragma once

#include <cstdint>
#include <string>

// Fills the rectangle of window pixels with an ARGB colour, blended by its alpha.
void FillWindowRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb);
// A one-pixel frame just inside the rectangle.
void OutlineWindowRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb);
// One line of the program's font at scale 1, top-left corner at (x, y).
void DrawWindowText(const std::string& text, int32_t x, int32_t y, int r, int g, int b);
