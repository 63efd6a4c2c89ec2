/*
 * Holds the one current input device, a keyless one until SetInputDevice replaces it, and the key
 * and event state behind TKeyStateInput. Press sets a hit and a down flag per key; KeyHit clears
 * only the hit, Release only the down. Events pass through a separate queue, oldest first.
 */
#include "platform/input.h"

namespace {
// Guards every index into the 256-entry tables; code 0, which means no key, is refused too.
bool InRange(int key) { return key > 0 && key < 256; }

std::shared_ptr<TInputDevice>& Device() {
    static std::shared_ptr<TInputDevice> device = std::make_shared<TKeyStateInput>();
    return device;
}
}  // namespace

TInputDevice& Input() { return *Device(); }
void SetInputDevice(std::shared_ptr<TInputDevice> device) {
    Device() = device ? std::move(device) : std::make_shared<TKeyStateInput>();
}

bool TKeyStateInput::KeyHit(int key) {
    if (!InRange(key) || !hit_[key]) return false;
    hit_[key] = false;
    return true;
}

bool TKeyStateInput::KeyDown(int key) { return InRange(key) && down_[key]; }

void TKeyStateInput::FlushKeys() {
    for (int k = 0; k < 256; ++k) hit_[k] = down_[k] = false;
}

void TKeyStateInput::Press(int key) {
    if (!InRange(key)) return;
    hit_[key] = down_[key] = true;
}

void TKeyStateInput::Release(int key) {
    if (InRange(key)) down_[key] = false;
}

void TKeyStateInput::Hold(int key) {
    if (InRange(key)) down_[key] = true;
}

bool TKeyStateInput::PollEvent(TInputEvent& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void TKeyStateInput::PushEvent(const TInputEvent& event) {
    // Only a move at the back is overwritten, so move, click, move stays three events.
    if (event.kind == TInputEvent::TKind::MouseMove && !events_.empty() &&
        events_.back().kind == TInputEvent::TKind::MouseMove) {
        events_.back() = event;
        return;
    }
    if (events_.size() >= kMaxPendingEvents) events_.pop_front();
    events_.push_back(event);
}
