// UnpackLZEXE over arbitrary bytes: a status, never a crash or a stray read.
#include <cstddef>
#include <cstdint>

#include "exe/lzexe.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto dest = CreateMemoryStream(kUnpackCapacity);
    TMemoryStream src;
    src.FBuffer.assign(data, data + size);
    src.FSize = static_cast<int32_t>(size);
    dest->Clear();
    const TStatus unpacked = UnpackLZEXE(TSource(src), TSource(dest));
    if (!unpacked && unpacked.error().empty()) __builtin_trap();  // a failure says why
    if (unpacked && dest->Size() < 28) __builtin_trap();          // a header is always written
    return 0;
}
