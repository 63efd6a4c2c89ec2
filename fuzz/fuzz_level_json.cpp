// The level JSON reader over arbitrary documents.
#include <cstddef>
#include <cstdint>

#include "leveljson/level_json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto level = ParseLevelJson(std::span<const uint8_t>(data, size), "fuzz.json");
    (void)level;
    return 0;
}
