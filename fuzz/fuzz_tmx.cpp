// The TMX reader over arbitrary maps: the input is the map, and, after its
// first zero byte, the TSX file that every external tileset of the map gets.
// A map that reads is then taken back into level planes over a small game's
// tilesets, as the import does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tiled/tiled_level_import.h"
#include "tiled/tmx_reader.h"

namespace {
// 8 unmasked and 8 masked tiles; sprite 0 shown by no object, sprite 3 by
// objects 1 and 2 (drawn 4 pixels left of and 8 above their cells); two
// markers; an object table of two types ("Gem", object 2) and a range of
// values with two fields ("Door target", $0100 to $BFFF).
const TTilesetDescription& Tilesets() {
    static const TTilesetDescription d = [] {
        TTilesetDescription t;
        t.Sets.UnmaskedCount = 8;
        t.Sets.MaskedCount = 8;
        t.Sets.Sprites = {{0, "sprite 0.png", 16, 3, {}, ""}, {3, "sprite 3.png", 24, 32, {1, 2}, ""}};
        t.Objects = {{}, {3, -4, -8}, {3, -4, -8}};
        t.Sets.Markers = {"GE", "DO|OR"};
        auto table = std::make_shared<TObjectSpriteInfo>();
        table->MaxObject = 2;
        table->Names = {"", "", "Gem"};
        table->Ranges.push_back({0x0100, 0xBFFF, "Door target", "DO|OR", {{"x", 8, 0xFF, 0}, {"y", 0, 0xFF, 0}}});
        t.Table = table;
        return t;
    }();
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* split = std::find(data, data + size, uint8_t{0});
    std::span<const uint8_t> tmx(data, static_cast<size_t>(split - data));
    std::vector<uint8_t> tsx(split == data + size ? split : split + 1, data + size);
    auto map = ParseTmx(tmx, "fuzz.tmx", [&](const std::string&) -> TOutcome<std::vector<uint8_t>> { return tsx; });
    if (map) {
        // The original level: the map's size when it is small (so that cells
        // keep their values), else one cell.
        TLevel original;
        const bool small = map->Width > 0 && map->Height > 0 && map->Width <= 64 && map->Height <= 64;
        original.Width = small ? static_cast<uint16_t>(map->Width) : 1;
        original.Height = small ? static_cast<uint16_t>(map->Height) : 1;
        original.Name = " Level ";
        for (auto& plane : original.Planes) plane.assign(size_t{original.Width} * original.Height, 1);
        auto level = LevelFromTmx(*map, "fuzz.tmx", Tilesets(), original);
        (void)level;
    }
    (void)ParseTsx(tsx, "fuzz.tsx");
    return 0;
}
