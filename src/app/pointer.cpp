#include "app/pointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/drawn_sprites.h"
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

// A click on an object (its drawn sprite, or its cell) selects it; any
// other click (the selected one again, nothing there, past the level) ends
// the selection.
void Click(TViewerState& state, int32_t x, int32_t y) {
    const TObjectAt object = ObjectAtPixel(state, x, y);
    const bool again = state.Selected && object.X == state.SelectedX && object.Y == state.SelectedY;
    state.Selected = false;
    if (!object.Found || again) return;
    state.Selected = true;
    state.SelectedX = object.X;
    state.SelectedY = object.Y;
}

// The scale steps by the wheel's notches around the pointer.
bool Zoom(TViewerState& state, int32_t x, int32_t y, int steps) { return ZoomAround(state, x, y, state.Scale + steps); }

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

bool HandleInputEvent(TViewerState& state, const TInputEvent& e) {
    using TKind = TInputEvent::TKind;
    if (e.kind == TKind::Resize) {
        Resize(state, e.width, e.height);
        return true;
    }
    const TCellAt before = CellUnderPointer(state);
    const TObjectAt shownBefore = ObjectAtPixel(state, state.PointerX, state.PointerY);
    const bool known = state.PointerKnown;
    state.PointerKnown = true;
    state.PointerX = e.x;
    state.PointerY = e.y;
    bool changed = false;
    switch (e.kind) {
        case TKind::MouseMove:
            if (state.Dragging) changed = Drag(state, e.x, e.y);
            break;
        case TKind::MouseDown:
            if (e.button != TMouseButton::Left) break;
            state.Dragging = true;
            state.DragMoved = false;
            state.DragX = e.x;
            state.DragY = e.y;
            break;
        case TKind::MouseUp:
            if (e.button != TMouseButton::Left || !state.Dragging) break;
            changed = Drag(state, e.x, e.y);
            if (!state.DragMoved) {
                Click(state, e.x, e.y);
                changed = true;
            }
            state.Dragging = false;
            break;
        case TKind::Wheel: changed = Zoom(state, e.x, e.y, e.Steps); break;
        case TKind::Resize: break;
    }
    const TCellAt after = CellUnderPointer(state);
    // The status line names the cell under the pointer and the object it
    // shows: a new cell or another object's sprite is a new frame.
    const TObjectAt shownAfter = ObjectAtPixel(state, state.PointerX, state.PointerY);
    const bool otherObject =
        shownAfter.Found != shownBefore.Found || shownAfter.X != shownBefore.X || shownAfter.Y != shownBefore.Y;
    if (state.ShowStatus &&
        (!known || after.X != before.X || after.Y != before.Y || after.Inside != before.Inside || otherObject))
        changed = true;
    return changed;
}

bool HandleInputEvents(TViewerState& state) {
    bool changed = false;
    TInputEvent e;
    while (PollInputEvent(e)) changed = HandleInputEvent(state, e) || changed;
    return changed;
}
