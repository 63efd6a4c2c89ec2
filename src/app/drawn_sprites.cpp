/*
 * Builds the list of sprites for the view and tests a window pixel against that same list, so a
 * click and the picture agree. Neither function changes the viewer state, and both give an empty
 * result when there is no level or its planes are not whole. Outside the sprite mode the list is
 * empty, so a pixel then resolves by its cell alone.
 */
#include "app/drawn_sprites.h"

#include <algorithm>
#include <cmath>

#include "app/view.h"
#include "app/virtual_draw.h"
#include "platform/video.h"
#include "scene/level_scene.h"

std::vector<TDrawnSprite> DrawnSprites(const TViewerState& state) {
    std::vector<TDrawnSprite> drawn;
    if (state.ObjectMode != 0 || !state.CurrentLevel || !HasWholePlanes(*state.CurrentLevel)) return drawn;
    const TLevel& level = *state.CurrentLevel;
    const int32_t y1 = std::min<int32_t>(state.ScrollY + state.ViewTilesH + 8, level.Height);
    const int32_t x1 = std::min<int32_t>(state.ScrollX + state.ViewTilesW + 8, level.Width);
    // Both ends are clamped to the level: with ScrollY 3 the rows start at 0, with ScrollY 20 at
    // 12.
    for (int32_t y = std::max(0, state.ScrollY - 8); y < y1; ++y)
        for (int32_t x = std::max(0, state.ScrollX - 8); x < x1; ++x) {
            const uint16_t o =
                RoleValue(level, state.Graphics.Roles, TPlaneRole::Objects, static_cast<size_t>(y) * level.Width + x);
            const TObjectSprite* at = state.Graphics.SpriteFor(o);
            if (!at || o >= state.SpriteImages.size() || !state.SpriteImages[o]) continue;
            drawn.push_back({x, y, o, state.SpriteImages[o].get(), 16.0 * (x - state.ScrollX) + at->DX,
                             16.0 * (y - state.ScrollY) + at->DY});
        }
    return drawn;
}

namespace {
// Whether the sprite's picture has an opaque pixel under window pixel (x, y).
bool Covers(const TDrawnSprite& s, int32_t x, int32_t y) {
    // The half takes the pixel's centre. At a scale of 2 with s.X 16, window x 35 gives 35.5 / 2 -
    // 16 = 1.75, which is picture column 1.
    const double u = (x + 0.5) / VirtualScaleX() - s.X, v = (y + 0.5) / VirtualScaleY() - s.Y;
    // Negative offsets must go before the casts, which would turn -0.5 into column 0.
    if (u < 0 || v < 0 || u >= s.Picture->CellWidth() || v >= s.Picture->CellHeight()) return false;
    return (s.Picture->Pixel(0, static_cast<int>(u), static_cast<int>(v)) >> 24) != 0;
}
}  // namespace

TObjectAt ObjectAtPixel(const TViewerState& state, int32_t x, int32_t y) {
    TObjectAt found;
    if (!state.CurrentLevel || !HasWholePlanes(*state.CurrentLevel)) return found;
    const TCellAt cell = CellAtPixel(state, x, y);
    if (InView(state, x, y)) {
        const std::vector<TDrawnSprite> drawn = DrawnSprites(state);
        for (auto s = drawn.rbegin(); s != drawn.rend(); ++s)
            if (Covers(*s, x, y)) return {true, s->CellX, s->CellY, s->Value, true};
    }
    if (!cell.Inside) return found;
    const size_t at = static_cast<size_t>(cell.Y) * state.CurrentLevel->Width + cell.X;
    const uint16_t o = RoleValue(*state.CurrentLevel, state.Graphics.Roles, TPlaneRole::Objects, at);
    if (o == 0) return found;
    return {true, cell.X, cell.Y, o, false};
}
