/*
 * Works out the virtual resolution, the visible cells and the scroll limits from window, scale and
 * level, so it must run again when one of them changes; callers clamp the scroll itself
 * afterwards.
 */
#include "app/view.h"

#include <algorithm>

#include "app/virtual_draw.h"

void SetDrawScale(TViewerState& state, int scale) {
    state.Scale = static_cast<uint8_t>(scale);
    SetVirtualResolution(state.ScreenWidth / scale, state.ScreenHeight / scale);
    const int32_t width = state.CurrentLevel ? state.CurrentLevel->Width : 0;
    const int32_t height = state.CurrentLevel ? state.CurrentLevel->Height : 0;
    state.ViewTilesW = std::min(state.ScreenWidth / (16 * scale), width);
    state.ViewTilesH = std::min(state.ScreenHeight / (16 * scale), height);
    state.MaxScrollY = std::max(height - state.ViewTilesH, 0);
    state.MaxScrollX = std::max(width - state.ViewTilesW, 0);
}
