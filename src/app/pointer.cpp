#include "app/pointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/view.h"
#include "app/virtual_draw.h"
#include "platform/video.h"
#include "scene/level_scene.h"

namespace {
// A press that moves less than this before its release is a click, not a drag.
constexpr int32_t kClickSlopPixels = 4;
// The smallest window the view is worked out for: below it the window
// manager's size is taken as this (no view of less than one cell).
constexpr int32_t kMinWindowPixels = 64;

// Moves the scroll by the whole cells the pointer moved from the anchor;
// the anchor follows by what was scrolled, so the level stays under the
// pointer and stops at its edges.
bool DragAxis(int32_t& anchor, int32_t at, int32_t& scroll, int32_t most, double cell) {
    const int32_t cells = static_cast<int32_t>((anchor - at) / cell);
    if (cells == 0) return false;
    const int32_t before = scroll;
    scroll = std::clamp(scroll + cells, 0, std::max(most, 0));
    anchor -= static_cast<int32_t>(std::lround((scroll - before) * cell));
    return scroll != before;
}

bool Drag(TViewerState& state, int32_t x, int32_t y) {
    if (std::abs(x - state.DragX) > kClickSlopPixels || std::abs(y - state.DragY) > kClickSlopPixels)
        state.DragMoved = true;
    if (!state.DragMoved) return false;
    const bool h = DragAxis(state.DragX, x, state.ScrollX, state.MaxScrollX, CellPixels(false));
    const bool v = DragAxis(state.DragY, y, state.ScrollY, state.MaxScrollY, CellPixels(true));
    return h || v;
}

// A click on an object selects it; any other click (the selected one
// again, a cell without an object, past the level) ends the selection.
void Click(TViewerState& state, int32_t x, int32_t y) {
    const TCellAt cell = CellAtPixel(state, x, y);
    const bool again = state.Selected && cell.X == state.SelectedX && cell.Y == state.SelectedY;
    state.Selected = false;
    if (!cell.Inside || again || !state.CurrentLevel || !HasWholePlanes(*state.CurrentLevel)) return;
    const size_t at = static_cast<size_t>(cell.Y) * state.CurrentLevel->Width + cell.X;
    if (RoleValue(*state.CurrentLevel, state.Graphics.Roles, PlaneRole::Objects, at) == 0) return;
    state.Selected = true;
    state.SelectedX = cell.X;
    state.SelectedY = cell.Y;
}

// The scale steps by the wheel's notches; the level point under the
// pointer stays under it as far as the level's edges allow.
bool Zoom(TViewerState& state, int32_t x, int32_t y, int steps) {
    const int scale = std::clamp(state.Scale + steps, 1, 4);
    if (scale == state.Scale) return false;
    const double fx = state.ScrollX + x / CellPixels(false);
    const double fy = state.ScrollY + y / CellPixels(true);
    SetDrawScale(state, scale);
    state.ScrollX = std::clamp(static_cast<int32_t>(std::lround(fx - x / CellPixels(false))), 0,
                               state.MaxScrollX);
    state.ScrollY = std::clamp(static_cast<int32_t>(std::lround(fy - y / CellPixels(true))), 0,
                               state.MaxScrollY);
    return true;
}

void Resize(TViewerState& state, int32_t width, int32_t height) {
    width = std::max(width, kMinWindowPixels);
    height = std::max(height, kMinWindowPixels);
    Video().Resize(width, height);
    state.ScreenWidth = Video().Width() > 0 ? Video().Width() : width;
    state.ScreenHeight = Video().Height() > 0 ? Video().Height() : height;
    SetDrawScale(state, state.Scale);
    state.ScrollX = std::clamp(state.ScrollX, 0, state.MaxScrollX);
    state.ScrollY = std::clamp(state.ScrollY, 0, state.MaxScrollY);
}
}  // namespace

double CellPixels(bool vertical) {
    const double scale = vertical ? VirtualScaleY() : VirtualScaleX();
    return std::max(16.0 * scale, 1.0);
}

TCellAt CellAtPixel(const TViewerState& state, int32_t x, int32_t y) {
    TCellAt cell;
    cell.X = state.ScrollX + static_cast<int32_t>(std::floor(x / CellPixels(false)));
    cell.Y = state.ScrollY + static_cast<int32_t>(std::floor(y / CellPixels(true)));
    cell.Inside = state.CurrentLevel && x >= 0 && y >= 0 && cell.X >= 0 && cell.Y >= 0 &&
                  cell.X < state.CurrentLevel->Width && cell.Y < state.CurrentLevel->Height;
    return cell;
}

TCellAt CellUnderPointer(const TViewerState& state) {
    if (!state.PointerKnown) return {};
    return CellAtPixel(state, state.PointerX, state.PointerY);
}

bool HandleInputEvent(TViewerState& state, const InputEvent& e) {
    using Kind = InputEvent::Kind;
    if (e.kind == Kind::Resize) {
        Resize(state, e.width, e.height);
        return true;
    }
    const TCellAt before = CellUnderPointer(state);
    const bool known = state.PointerKnown;
    state.PointerKnown = true;
    state.PointerX = e.x;
    state.PointerY = e.y;
    bool changed = false;
    switch (e.kind) {
        case Kind::MouseMove:
            if (state.Dragging) changed = Drag(state, e.x, e.y);
            break;
        case Kind::MouseDown:
            if (e.button != MouseButton::Left) break;
            state.Dragging = true;
            state.DragMoved = false;
            state.DragX = e.x;
            state.DragY = e.y;
            break;
        case Kind::MouseUp:
            if (e.button != MouseButton::Left || !state.Dragging) break;
            changed = Drag(state, e.x, e.y);
            if (!state.DragMoved) {
                Click(state, e.x, e.y);
                changed = true;
            }
            state.Dragging = false;
            break;
        case Kind::Wheel: changed = Zoom(state, e.x, e.y, e.steps); break;
        case Kind::Resize: break;
    }
    const TCellAt after = CellUnderPointer(state);
    // The status line names the cell under the pointer: a new cell is a new frame.
    if (state.ShowStatus && (!known || after.X != before.X || after.Y != before.Y || after.Inside != before.Inside))
        changed = true;
    return changed;
}

bool HandleInputEvents(TViewerState& state) {
    bool changed = false;
    InputEvent e;
    while (PollInputEvent(e)) changed = HandleInputEvent(state, e) || changed;
    return changed;
}
