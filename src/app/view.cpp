/*
 * Maps between window pixels and level cells and works out how many whole cells fit at a drawing
 * scale. SetDrawScale sets the virtual resolution, the view's size and the scroll limits that
 * other functions rely on, so it has to run again after a change of level, window size or status
 * line. It leaves the scroll position alone; ZoomAround brings it within the new limits.
 */
#include "app/view.h"

#include <algorithm>
#include <cmath>

#include "app/virtual_draw.h"
#include "platform/font.h"

int32_t StatusBandHeight() { return static_cast<int32_t>(kStatusLines) * kFontCellHeight + 2 * kStatusBandPadding; }

double CellPixels(bool vertical) {
    const double scale = vertical ? VirtualScaleY() : VirtualScaleX();
    // The minimum keeps CellAtPixel and ZoomAround from dividing by zero.
    return std::max(16.0 * scale, 1.0);
}

TCellAt CellAtPixel(const TViewerState& state, int32_t x, int32_t y) {
    TCellAt cell;
    // Rounds down rather than towards zero: at 32 pixels a cell, x = -1 gives -1, not 0.
    cell.X = state.ScrollX + static_cast<int32_t>(std::floor(x / CellPixels(false)));
    cell.Y = state.ScrollY + static_cast<int32_t>(std::floor(y / CellPixels(true)));
    // Only the whole cells of the view are drawn: the strip past them and
    // the status line's band show no cell.
    cell.Inside = state.CurrentLevel && InView(state, x, y) && cell.X >= 0 && cell.Y >= 0 &&
                  cell.X < state.CurrentLevel->Width && cell.Y < state.CurrentLevel->Height;
    return cell;
}

TCellAt CellUnderPointer(const TViewerState& state) {
    if (!state.PointerKnown) return {};
    return CellAtPixel(state, state.PointerX, state.PointerY);
}

int32_t MapAreaHeight(const TViewerState& state) {
    const int32_t band = state.ShowStatus ? StatusBandHeight() : 0;
    return std::max(state.ScreenHeight - band, 0);
}

void SetDrawScale(TViewerState& state, int scale) {
    state.Scale = static_cast<uint8_t>(scale);
    SetVirtualResolution(state.ScreenWidth / scale, state.ScreenHeight / scale);
    const int32_t width = state.CurrentLevel ? state.CurrentLevel->Width : 0;
    const int32_t height = state.CurrentLevel ? state.CurrentLevel->Height : 0;
    // In a 640-pixel window at scale 2, 640 / 32 = 20 cells fit; a level 64 wide then scrolls to
    // 44 at most, one 10 wide not at all.
    state.ViewTilesW = std::min(state.ScreenWidth / (16 * scale), width);
    state.ViewTilesH = std::min(MapAreaHeight(state) / (16 * scale), height);
    state.MaxScrollY = std::max(height - state.ViewTilesH, 0);
    state.MaxScrollX = std::max(width - state.ViewTilesW, 0);
}

bool InView(const TViewerState& state, int32_t x, int32_t y) {
    // The clip's rounding (virtual_draw.h), so that a pixel is in the view
    // exactly when it is drawn.
    const int32_t right = static_cast<int32_t>(16.0 * state.ViewTilesW * VirtualScaleX() + 0.5);
    const int32_t bottom = static_cast<int32_t>(16.0 * state.ViewTilesH * VirtualScaleY() + 0.5);
    return x >= 0 && y >= 0 && x < right && y < bottom;
}

void ClipToView(const TViewerState& state) { SetVirtualViewport(0, 0, 16 * state.ViewTilesW, 16 * state.ViewTilesH); }

bool ZoomAround(TViewerState& state, int32_t x, int32_t y, int scale) {
    scale = std::clamp(scale, 1, 4);
    if (scale == state.Scale) return false;
    // Taken before SetDrawScale changes the cell size. From scale 1 to 2 at x = 320 and scroll 0,
    // the point is 320 / 16 = 20 and the new scroll 20 - 320 / 32 = 10.
    const double fx = state.ScrollX + x / CellPixels(false);
    const double fy = state.ScrollY + y / CellPixels(true);
    SetDrawScale(state, scale);
    state.ScrollX = std::clamp(static_cast<int32_t>(std::lround(fx - x / CellPixels(false))), 0, state.MaxScrollX);
    state.ScrollY = std::clamp(static_cast<int32_t>(std::lround(fy - y / CellPixels(true))), 0, state.MaxScrollY);
    return true;
}
