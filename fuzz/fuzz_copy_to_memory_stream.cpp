// CopyToMemoryStream over arbitrary bytes with offset and length taken from the input.
#include <cstddef>
#include <cstdint>

#include "streams/byte_reader.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TByteReader r({data, size});
    int32_t offset = static_cast<int32_t>(r.u32le()) % 70000;
    int32_t length = static_cast<int32_t>(r.u32le()) % 140000;
    TMemoryStream src;
    src.FBuffer.assign(data, data + size);
    src.FSize = static_cast<int32_t>(size);
    src.Seek(static_cast<int64_t>(size / 2));
    // A range beyond the source is a failure with its reason, never a throw.
    const auto copy = CopyToMemoryStream(TSource(src), offset, length);
    if (copy && (*copy)->Size() != length) __builtin_trap();
    if (!copy && copy.error().empty()) __builtin_trap();
    if (src.Pos() != static_cast<int64_t>(size / 2)) __builtin_trap();
    return 0;
}
