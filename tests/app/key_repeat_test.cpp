#include <gtest/gtest.h>

#include "app/key_repeat.h"
#include "platform/input.h"
#include "platform/process.h"
#include "platform/script.h"

namespace {
// Keys set by hand and a clock that moves only when told to.
struct TKeyboard {
    std::shared_ptr<TKeyStateInput> Keys = std::make_shared<TKeyStateInput>();
    uint32_t Now = 0;
    explicit TKeyboard(uint32_t start) : Now(start) {
        SetInputDevice(Keys);
        SetClockHooks([this] { return Now; }, [this](uint32_t ms) { Now += ms; });
    }
    ~TKeyboard() {
        SetInputDevice(nullptr);
        SetClockHooks(nullptr, nullptr);
    }
};
}  // namespace

TEST(KeyRepeat, FreshPressThenRepeatAfterTheHoldTime) {
    // Each step: milliseconds to pass, an action, the expected result of KeyHitTimed(Left, 400).
    enum TAction { None, Press, Release, Flush };
    struct TStep {
        uint32_t Pass;
        TAction Action;
        bool Expect;
    };
    const TStep steps[] = {
        {0, Press, true},                        // fresh press
        {16, None, false},                       // held, 16 ms
        {383, None, false},                      // 399 ms
        {1, None, true},                         // 400 ms: repeats
        {16, None, true},                        // and on every call while held
        {0, Release, false},                     // released
        {100, Press, true},                      // pressed again: fresh, and the hold time restarts
        {100, None, false},  {0, Flush, false},  // the press forgotten: not down any more
        {0, Press, true},    {0, Release, false},
    };
    TKeyboard kb(5000);
    int i = 0;
    for (const auto& s : steps) {
        kb.Now += s.Pass;
        if (s.Action == Press) kb.Keys->Press(KEY_LEFT);
        if (s.Action == Release) kb.Keys->Release(KEY_LEFT);
        if (s.Action == Flush) FlushAllKeys();
        EXPECT_EQ(KeyHitTimed(KEY_LEFT, 400), s.Expect) << "step " << i;
        ++i;
    }
}

TEST(KeyRepeat, PressAndReleaseBetweenCalls) {
    TKeyboard kb(1000);
    kb.Keys->Press(KEY_RIGHT);
    kb.Keys->Release(KEY_RIGHT);
    EXPECT_TRUE(KeyHitTimed(KEY_RIGHT, 400));
    EXPECT_FALSE(KeyHitTimed(KEY_RIGHT, 400));
}

TEST(KeyRepeat, HeldKeyWhosePressWasConsumedElsewhere) {
    // The press time of Up is still its start value 0: a key found down with
    // no press of its own repeats at once once the clock is past holdMs.
    TKeyboard kb(400);
    kb.Keys->Press(KEY_UP);
    EXPECT_TRUE(KeyHit(KEY_UP));  // consumed by someone else
    EXPECT_TRUE(KeyHitTimed(KEY_UP, 400));
    // Under holdMs since the last press seen: no repeat yet.
    kb.Now = 10000;
    kb.Keys->Press(KEY_DOWN);
    EXPECT_TRUE(KeyHitTimed(KEY_DOWN, 400));
    kb.Now += 100;
    kb.Keys->Press(KEY_DOWN);
    EXPECT_TRUE(KeyHit(KEY_DOWN));
    EXPECT_FALSE(KeyHitTimed(KEY_DOWN, 400));
    kb.Now += 300;
    EXPECT_TRUE(KeyHitTimed(KEY_DOWN, 400));
}

TEST(KeyRepeat, ClockWrapKeepsDifferencesRight) {
    TKeyboard kb(0xFFFFFF00u);
    kb.Keys->Press(KEY_PAGEDOWN);
    EXPECT_TRUE(KeyHitTimed(KEY_PAGEDOWN, 400));
    kb.Now += 0x100 + 399;  // past the wrap, 655 ms held
    EXPECT_TRUE(KeyHitTimed(KEY_PAGEDOWN, 400));
    kb.Keys->Press(KEY_PAGEDOWN);
    EXPECT_TRUE(KeyHitTimed(KEY_PAGEDOWN, 400));
    kb.Now += 399;
    EXPECT_FALSE(KeyHitTimed(KEY_PAGEDOWN, 400));
}

TEST(KeyRepeat, HeldKeyUnderAScriptRepeatsAtTheFrameRate) {
    // The viewer's loop shape: a frame (16 ms at 60 Hz) after a change,
    // otherwise a 50 ms sleep. Right is hit at 16 ms and held for 1000 ms:
    // one step for the press, nothing until 400 ms have passed (sleeps end
    // at 82, 132, ... 432), then one step per frame from 432 to 1008; the
    // release comes at 1024, and the script is used up.
    auto script = std::make_shared<TScriptPlatform>(ParseScript("hold Right 1000\n").value());
    TScriptPlatform::Install(script);
    Video().Open(64, 64, 0, 60);
    int steps = 0;
    bool redraw = true;
    while (!AppCloseRequested()) {
        if (redraw) {
            Video().Flip();
            redraw = false;
        } else {
            SleepMs(50);
        }
        if (KeyHitTimed(KEY_RIGHT, 400)) {
            ++steps;
            redraw = true;
        }
    }
    EXPECT_EQ(steps, 1 + 37);
    EXPECT_EQ(Millisecs(), 1024u);
    TScriptPlatform::Uninstall();
}
