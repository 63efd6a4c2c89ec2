/*
 * Holds the one device behind Input() and implements the caller-driven one, where hit_ keeps
 * presses until they are queried, down_ keeps what is held, and events wait in their own queue
 * that FlushKeys leaves alone.
 */
#include "platform/input.h"

namespace {
bool InRange(int key) { return key > 0 && key < 256; }

std::shared_ptr<InputDevice>& Device() {
    static std::shared_ptr<InputDevice> device = std::make_shared<KeyStateInput>();
    return device;
}
}  // namespace

// The reference may dangle after SetInputDevice, so fetch it anew for each use.
InputDevice& Input() { return *Device(); }
void SetInputDevice(std::shared_ptr<InputDevice> device) {
    Device() = device ? std::move(device) : std::make_shared<KeyStateInput>();
}

bool KeyStateInput::KeyHit(int key) {
    if (!InRange(key) || !hit_[key]) return false;
    hit_[key] = false;
    return true;
}

bool KeyStateInput::KeyDown(int key) { return InRange(key) && down_[key]; }

void KeyStateInput::FlushKeys() {
    for (int k = 0; k < 256; ++k) hit_[k] = down_[k] = false;
}

void KeyStateInput::Press(int key) {
    if (!InRange(key)) return;
    hit_[key] = down_[key] = true;
}

void KeyStateInput::Release(int key) {
    // hit_ stays set, so a tap shorter than one polling interval is still reported.
    if (InRange(key)) down_[key] = false;
}

void KeyStateInput::Hold(int key) {
    if (InRange(key)) down_[key] = true;
}

bool KeyStateInput::PollEvent(InputEvent& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void KeyStateInput::PushEvent(const InputEvent& event) {
    // Only neighbouring moves merge; move, press, move stays three events, so the press keeps its
    // place in the order.
    if (event.kind == InputEvent::Kind::MouseMove && !events_.empty() &&
        events_.back().kind == InputEvent::Kind::MouseMove) {
        events_.back() = event;
        return;
    }
    if (events_.size() >= kMaxPendingEvents) events_.pop_front();
    events_.push_back(event);
}
