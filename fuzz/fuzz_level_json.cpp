// The level JSON reader over arbitrary documents, and a document that reads
// taken back into a level as the import does.
#include <cstddef>
#include <cstdint>

#include "leveljson/level_json_import.h"
#include "leveljson/level_json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = ParseLevelJson(std::span<const uint8_t>(data, size), "fuzz.json");
    if (doc) {
        TGalaxyMap original;
        original.Name = " Level ";
        auto level = LevelFromJson(*doc, "fuzz.json", original);
        (void)level;
    }
    return 0;
}
