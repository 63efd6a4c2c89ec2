#include "app/key_repeat.h"

#include "platform/input.h"
#include "platform/process.h"

namespace {
// Clock value of each key's last press seen by KeyHitTimed; 0 until then.
int32_t g_hitTimes[256] = {};
}  // namespace

bool KeyHitTimed(uint8_t key, int32_t holdMs) {
    // The clock is a 32-bit counter: differences in 32-bit signed arithmetic
    // stay right across its wrap.
    const uint32_t now = Millisecs();
    if (KeyHit(key)) {
        g_hitTimes[key] = static_cast<int32_t>(now);
        return true;
    }
    if (KeyDown(key)) return static_cast<int32_t>(now - static_cast<uint32_t>(g_hitTimes[key])) >= holdMs;
    return false;
}

void FlushAllKeys() { FlushKeys(); }
