// LoadMap over arbitrary map files, Carmack + RLEW and RLEW only, with a
// fixed map header: tag 0xABCD, level 0 at offset 8, level 1 at offset 0.
#include <cstddef>
#include <cstdint>

#include "config/log.h"
#include "maps/level.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (LogRestartForTests("/dev/null"), true);
    (void)quiet;
    auto head = std::make_shared<TMaphead>();
    head->RLEW_Flag = 0xABCD;
    head->LevelOffsets[0] = 8;
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    for (uint8_t level : {0, 1})
        for (bool carmackized : {true, false}) LoadMap(Source(in), head, level, carmackized);
    return 0;
}
