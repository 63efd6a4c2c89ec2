// Reading a level back from its JSON document:
//
//   {"level": n, "name": "...", "width": w, "height": h,
//    "planes": [[w x h numbers], [w x h numbers], [w x h numbers]]}
//
// the planes row by row, each value 0 to 65535; with the list of objects
// the json command writes beside them, "objects": [{"x", "y", "object"}]
// (each entry's other keys are ignored), kept for the import to compare
// with the objects' plane; the TileInfo lists "tileinfo" and
// "tileinfo_unmasked", [{"tile": n, "<plane>": value, ...}] (every value a
// whole number; which names are planes is the import's to say); other keys
// are ignored. A Tiled map saved as
// JSON is recognised and refused as such.
// The name is UTF-8 in the file and one Latin-1 byte a character here.
// Failures name the file and, where one value is at fault, its plane and
// cell. Documents are bounded before they are built: at most
// kMaxLevelJsonBytes, kMaxLevelJsonValues values, nested at most 16 deep.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/outcome.h"

constexpr int64_t kMaxLevelJsonBytes = 64ll << 20;
// Three planes of the largest layer the Tiled reader takes, and room for the
// rest of the document (its objects).
constexpr int64_t kMaxLevelJsonValues = 3 * (int64_t{1} << 20) + 65536;

struct TLevelJsonObject {
    uint16_t X = 0, Y = 0;  // the cell
    uint16_t Object = 0;
    bool operator==(const TLevelJsonObject&) const = default;
};

// One entry of a TileInfo list: the tile and its values by plane name, in
// the entry's order.
struct TLevelJsonTileInfo {
    uint16_t Tile = 0;
    std::vector<std::pair<std::string, int64_t>> Values;
};

struct TLevelJson {
    int32_t Level = 0;
    std::string Name;  // Latin-1
    bool HasName = false;
    uint16_t Width = 0, Height = 0;
    std::array<std::vector<uint16_t>, 3> Planes;
    std::optional<std::vector<TLevelJsonObject>> Objects;  // the "objects" list, in its order, when there is one
    // The "tileinfo" (masked tiles) and "tileinfo_unmasked" lists, when there are.
    std::optional<std::vector<TLevelJsonTileInfo>> MaskedTileInfo, UnmaskedTileInfo;
};

TOutcome<TLevelJson> ParseLevelJson(std::span<const uint8_t> bytes, const std::string& name);
