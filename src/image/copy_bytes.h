// Copying of pixel runs. The C library's memcpy takes a string-move path for
// copies from a few kilobytes up to several megabytes that is many times
// slower than plain vector moves on some processors; tile rows, bands and
// image rows fall in that range, so they are copied in fixed 64-byte pieces
// that the compiler turns into vector moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline void CopyPixelRun(uint8_t* d, const uint8_t* s, size_t n) {
    size_t i = 0;
    for (; i + 64 <= n; i += 64) std::memcpy(d + i, s + i, 64);
    if (n - i >= 32) std::memcpy(d + i, s + i, 32), i += 32;
    if (n - i >= 16) std::memcpy(d + i, s + i, 16), i += 16;
    if (n - i >= 8) std::memcpy(d + i, s + i, 8), i += 8;
    if (n - i >= 4) std::memcpy(d + i, s + i, 4), i += 4;
    if (n - i >= 2) std::memcpy(d + i, s + i, 2), i += 2;
    if (n - i >= 1) d[i] = s[i];
}
