// The PNG reader over arbitrary bytes, then the decoded bitmap through the
// pixmap conversion, to touch every pixel it claims to have.
#include <cstddef>
#include <cstdint>

#include "image/bitmap.h"
#include "streams/memory_stream.h"

#include "fuzz_png_size_guard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DeclaresHugeImage(data, size, uint64_t{1} << 22)) return 0;
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    TBitmapPtr b = LoadBitmapURL(TSource(in));
    if (b) {
        if (b->FPixels.size() != static_cast<size_t>(b->FWidth) * static_cast<size_t>(b->FHeight)) __builtin_trap();
        b->ToPixmap(true);
    }
    return 0;
}
