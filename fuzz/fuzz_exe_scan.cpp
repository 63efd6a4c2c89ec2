// The five executable searches on arbitrary executables. The input's first
// 8 bytes give the archive sizes; the rest is placed so that it straddles
// byte 100000, where the searches begin, with a filler byte below it.
#include <cstddef>
#include <cstdint>

#include "config/log.h"
#include "exe/scanner.h"
#include "streams/byte_reader.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (LogRestartForTests("/dev/null"), true);
    (void)once;
    TByteReader r({data, size});
    int64_t graph = r.s32le();
    int64_t audio = r.s32le();
    uint8_t filler = r.u8();
    if (!r.ok()) return 0;
    constexpr size_t kAt = kScanStart - 2048;
    TMemoryStream exe;
    exe.FBuffer.assign(kAt, filler);
    exe.FBuffer.insert(exe.FBuffer.end(), data + r.pos(), data + size);
    exe.FSize = static_cast<int32_t>(exe.FBuffer.size());
    FindGraphHeader3(TSource(exe), graph);
    FindGraphHeader4(TSource(exe), graph);
    FindAudioHeader(TSource(exe), audio);
    FindMaphead(TSource(exe));
    FindDictionary(TSource(exe));
    return 0;
}
