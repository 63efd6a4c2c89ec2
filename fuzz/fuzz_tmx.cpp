// The TMX reader over arbitrary maps: the input is the map, and, after its
// first zero byte, the TSX file that every external tileset of the map gets.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tiled/tmx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* split = std::find(data, data + size, uint8_t{0});
    std::span<const uint8_t> tmx(data, static_cast<size_t>(split - data));
    std::vector<uint8_t> tsx(split == data + size ? split : split + 1, data + size);
    auto map = ParseTmx(tmx, "fuzz.tmx", [&](const std::string&) -> Outcome<std::vector<uint8_t>> { return tsx; });
    if (map) {
        size_t cells = 0;
        for (const auto& layer : map->Layers) cells += layer.Gids.size();
        (void)cells;
    }
    (void)ParseTsx(tsx, "fuzz.tsx");
    return 0;
}
