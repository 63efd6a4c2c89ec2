// Auto-repeat over the polled keyboard: a held key keeps reporting once it
// has been held long enough, at the caller's polling rate.
#pragma once

#include <cstdint>

// True for a fresh press of key, and on every call while it is held once
// holdMs milliseconds have passed since the last press this function saw.
bool KeyHitTimed(uint8_t key, int32_t holdMs);
// Forgets pending presses and key states (the press times are kept).
void FlushAllKeys();
