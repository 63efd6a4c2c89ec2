// The level JSON reader over arbitrary documents, and a document that reads
// taken back into a level as the import does (its objects list against
// plane 2 of an original of the document's size, when that is small) and
// its TileInfo lists into a small Keen table.
#include <cstddef>
#include <cstdint>

#include "leveljson/level_json_import.h"
#include "leveljson/level_json_reader.h"
#include "leveljson/level_json_tileinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = ParseLevelJson(std::span<const uint8_t>(data, size), "fuzz.json");
    if (doc) {
        TLevel original;
        original.Name = " Level ";
        if (size_t{doc->Width} * doc->Height <= 4096) {
            original.Width = doc->Width;
            original.Height = doc->Height;
            original.Planes[2].assign(size_t{doc->Width} * doc->Height, 0);
        }
        auto level = LevelFromJson(*doc, "fuzz.json", original, 2);
        (void)level;
        TTileInfo info;
        info.UnmaskedCount = 8;
        info.MaskedCount = 16;
        for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout))
            (info.*(p.Values)).assign(p.Tiles == TTileInfoTiles::Unmasked ? 8 : 16, 0);
        auto stated = TileInfoFromJson(*doc, "fuzz.json", info);
        if (stated && !TileInfoBytes(info)) __builtin_trap();  // every value taken can be written
    }
    return 0;
}
