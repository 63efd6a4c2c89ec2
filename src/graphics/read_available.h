// Reads that take what a stream has instead of raising at its end, for the
// loaders that treat a short file as data, not as an error.
#pragma once

#include <cstdint>

#include "platform/stream.h"

// Up to count bytes into dest; returns how many arrived.
inline int64_t ReadAvailable(Stream& in, uint8_t* dest, int64_t count) {
    int64_t got = 0;
    while (got < count) {
        int64_t n = in.Read(dest + got, count - got);
        if (n <= 0) break;
        got += n;
    }
    return got;
}
