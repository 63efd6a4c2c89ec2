// The PNG reader over arbitrary bytes, then the decoded bitmap through the
// pixmap conversion, to touch every pixel it claims to have.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/bitmap.h"
#include "streams/memory_stream.h"

namespace {
// Images of millions of pixels only make runs slow; the unit tests cover the
// size limits. Skip inputs where any IHDR declares more than 2^22 pixels.
bool DeclaresHugeImage(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 12 <= size; ++i) {
        if (std::memcmp(data + i, "IHDR", 4) != 0) continue;
        auto be32 = [&](size_t at) {
            return (uint64_t{data[at]} << 24) | (uint64_t{data[at + 1]} << 16) | (uint64_t{data[at + 2]} << 8) |
                   data[at + 3];
        };
        if (be32(i + 4) * be32(i + 8) > (uint64_t{1} << 22)) return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DeclaresHugeImage(data, size)) return 0;
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    TBitmapPtr b = LoadBitmapURL(Source(in));
    if (b) {
        if (b->fPixels.size() != static_cast<size_t>(b->fWidth) * static_cast<size_t>(b->fHeight)) __builtin_trap();
        b->ToPixmap(true);
    }
    return 0;
}
