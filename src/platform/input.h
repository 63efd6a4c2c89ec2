// Keyboard and window state by polling, in Windows virtual-key numbering
// (codes 1 to 255; 0 is no key), and the pointer and the window's size as
// event records in the order they happened. The real device (SDL2) lives in
// platform/native, the scripted one in script.h; code outside the platform
// only uses Input() or the free functions below.
#pragma once

#include <deque>
#include <memory>

// The keys the program uses, and the other common ones, by their virtual-key codes.
enum : int {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_SHIFT = 16,
    KEY_CONTROL = 17,
    KEY_ALT = 18,
    KEY_PAUSE = 19,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_PAGEUP = 33,
    KEY_PAGEDOWN = 34,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_INSERT = 45,
    KEY_DELETE = 46,
    KEY_0 = 48,  // KEY_0 + d for the digit d
    KEY_1 = 49,
    KEY_2 = 50,
    KEY_3 = 51,
    KEY_4 = 52,
    KEY_A = 65,  // KEY_A + i for the i-th letter
    KEY_NUMPAD0 = 96,
    KEY_F1 = 112,  // KEY_F1 + n - 1 for Fn, up to F12
    KEY_F2 = 113,
    KEY_F3 = 114,
    KEY_F4 = 115,
    KEY_F5 = 116,
    KEY_F6 = 117,
    KEY_F7 = 118,
    KEY_F8 = 119,
    KEY_F9 = 120,
    KEY_F12 = 123,
};

enum class TMouseButton { Left, Middle, Right };

// One thing the pointer or the window did. Positions are window pixels,
// (0, 0) the top-left corner.
struct TInputEvent {
    enum class TKind {
        MouseMove,  // the pointer is now at (x, y)
        MouseDown,  // button pressed at (x, y)
        MouseUp,    // button released at (x, y)
        Wheel,      // steps notches of the wheel at (x, y): positive away from the user
        Resize,     // the window's drawing area is now width × height
    };
    TKind kind = TKind::MouseMove;
    int x = 0, y = 0;
    TMouseButton button = TMouseButton::Left;
    int Steps = 0;
    int width = 0, height = 0;
};

class TInputDevice {
public:
    virtual ~TInputDevice() = default;
    // Whether the key was pressed since the last KeyHit query of that key;
    // the query consumes the press.
    virtual bool KeyHit(int key) = 0;
    // Whether the key is held now.
    virtual bool KeyDown(int key) = 0;
    // Forgets every pending press and every key-down state (a key still held
    // is seen as down again when the system repeats it).
    virtual void FlushKeys() = 0;
    // Whether the window is minimised or in the background.
    virtual bool Suspended() = 0;
    // Whether the user asked to close the window (stays true once asked).
    virtual bool CloseRequested() = 0;
    // Takes the oldest pointer or window event not taken yet; false when
    // there is none.
    virtual bool PollEvent(TInputEvent& event) = 0;
};

TInputDevice& Input();
// Replaces the device in use (null: back to one with no keys that never closes).
void SetInputDevice(std::shared_ptr<TInputDevice> device);

inline bool KeyHit(int key) { return Input().KeyHit(key); }
inline bool KeyDown(int key) { return Input().KeyDown(key); }
inline void FlushKeys() { Input().FlushKeys(); }
inline bool AppSuspended() { return Input().Suspended(); }
inline bool AppCloseRequested() { return Input().CloseRequested(); }
inline bool PollInputEvent(TInputEvent& event) { return Input().PollEvent(event); }

// A device whose keys are set by the caller: the base of the scripted input
// and a fixture for tests. Out-of-range codes are never hit nor down.
class TKeyStateInput : public TInputDevice {
public:
    bool KeyHit(int key) override;
    bool KeyDown(int key) override;
    void FlushKeys() override;
    bool Suspended() override { return suspended_; }
    bool CloseRequested() override { return closeRequested_; }
    bool PollEvent(TInputEvent& event) override;

    // Queues a pointer or window event. The queue keeps the latest
    // kMaxPendingEvents: a window that is not polled (a modal box) must not
    // grow it without end; pointer moves are merged while the pointer only moves.
    void PushEvent(const TInputEvent& event);
    static constexpr size_t kMaxPendingEvents = 1024;

    // A press: hit and down.
    void Press(int key);
    void Release(int key);
    // Down without a new press (a key still held after FlushKeys).
    void Hold(int key);

    bool suspended_ = false;
    bool closeRequested_ = false;

protected:
    bool hit_[256] = {};
    bool down_[256] = {};
    std::deque<TInputEvent> events_;
};
