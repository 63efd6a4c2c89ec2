// The level JSON reader over arbitrary documents, and a document that reads
// taken back into a level as the import does (its objects list against
// plane 2 of an original of the document's size, when that is small).
#include <cstddef>
#include <cstdint>

#include "leveljson/level_json_import.h"
#include "leveljson/level_json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = ParseLevelJson(std::span<const uint8_t>(data, size), "fuzz.json");
    if (doc) {
        TGalaxyMap original;
        original.Name = " Level ";
        if (size_t{doc->Width} * doc->Height <= 4096) {
            original.Width = doc->Width;
            original.Height = doc->Height;
            original.Planes[2].assign(size_t{doc->Width} * doc->Height, 0);
        }
        auto level = LevelFromJson(*doc, "fuzz.json", original, 2);
        (void)level;
    }
    return 0;
}
