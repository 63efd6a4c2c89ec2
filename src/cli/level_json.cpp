/*
 * Builds the JSON document for one level by joining pieces of text from the helpers. The layers,
 * objects and tileinfo pieces each start with their own comma, so LevelJson can append them
 * straight after the planes array. Objects and tileinfo find their plane through the roles and
 * leave their entries out when it is absent or too small. The planes array itself needs three
 * planes of at least width x height values.
 */
#include "cli/level_json.h"

#include "cli/text_escape.h"

namespace {
std::string PlaneJson(const std::vector<uint16_t>& plane, size_t cells) {
    std::string out = "[";
    for (size_t i = 0; i < cells; ++i) {
        if (i) out += ',';
        out += std::to_string(plane[i]);
    }
    return out + "]";
}

// A role the game has no plane for is skipped, so the array can hold fewer than three layers. The
// first flag, not the loop position, decides the comma for that reason.
std::string LayersJson(const TPlaneRoles& roles) {
    std::string out = ",\"layers\":[";
    bool first = true;
    for (PlaneRole role : {PlaneRole::Background, PlaneRole::Foreground, PlaneRole::Objects}) {
        if (roles.PlaneOf(role) < 0) continue;
        out += std::string(first ? "" : ",") + "{\"name\":" + JsonString(roles.NameOf(role)) +
               ",\"plane\":" + std::to_string(roles.PlaneOf(role)) + "}";
        first = false;
    }
    return out + "]";
}

std::string ObjectsJson(const TGalaxyMap& m, const TPlaneRoles& roles, const TObjectSpriteInfo* table) {
    std::string out = ",\n\"objects\":[";
    const int32_t p = roles.PlaneOf(PlaneRole::Objects);
    const size_t cells = static_cast<size_t>(m.Width) * m.Height;
    // Without a whole object plane the field stays in the document as an empty array.
    if (p < 0 || static_cast<size_t>(p) >= m.Planes.size() || m.Planes[static_cast<size_t>(p)].size() < cells)
        return out + "]";
    const std::vector<uint16_t>& plane = m.Planes[static_cast<size_t>(p)];
    bool first = true;
    for (int32_t y = 0; y < m.Height; ++y)
        for (int32_t x = 0; x < m.Width; ++x) {
            // Cells are stored row by row: in a level 64 wide, x 3 and y 2 is value 2 * 64 + 3 =
            // 131.
            const uint16_t o = plane[static_cast<size_t>(y) * m.Width + x];
            if (o == 0) continue;
            int32_t sprite = -1;
            // The number must pass both the table's own maximum and the length of its sprite list;
            // otherwise sprite stays -1 and is written as null.
            if (table && o <= table->MaxObject && o < table->SpriteNumbers.size()) sprite = table->SpriteNumbers[o];
            out += std::string(first ? "\n" : ",\n") + "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
                   ",\"object\":" + std::to_string(o) + ",\"name\":" + JsonString(table ? table->NameOf(o) : "") +
                   ",\"sprite\":" + (sprite >= 0 ? std::to_string(sprite) : "null") + "}";
            first = false;
        }
    return out + "]";
}
std::string TileInfoJson(const TGalaxyMap& m, const TPlaneRoles& roles, const TTileInfo* info) {
    const int32_t p = roles.PlaneOf(PlaneRole::Foreground);
    const size_t cells = static_cast<size_t>(m.Width) * m.Height;
    // An empty string here drops the whole tileinfo field.
    if (!info || p < 0 || static_cast<size_t>(p) >= m.Planes.size() || m.Planes[static_cast<size_t>(p)].size() < cells)
        return "";
    // One flag for each possible 16-bit value, so any cell can index it. A tile used many times is
    // listed once, and the list comes out in ascending order.
    std::vector<bool> used(65536);
    for (size_t i = 0; i < cells; ++i) used[m.Planes[static_cast<size_t>(p)][i]] = true;
    std::string out = ",\n\"tileinfo\":[";
    bool first = true;
    for (size_t v = 0; v < used.size(); ++v) {
        if (!used[v]) continue;
        const TTileSides s = SidesOf(*info, static_cast<uint16_t>(v));
        // Tiles with no entry, or with zero on all four sides, are left out.
        if (!s.present || (s.top | s.right | s.bottom | s.left) == 0) continue;
        out += std::string(first ? "\n" : ",\n") + "{\"tile\":" + std::to_string(v) + ",\"top\":" + std::to_string(s.top) +
               ",\"right\":" + std::to_string(s.right) + ",\"bottom\":" + std::to_string(s.bottom) +
               ",\"left\":" + std::to_string(s.left) + "}";
        first = false;
    }
    return out + "]";
}
}  // namespace

std::string LevelJson(int32_t number, const TGalaxyMap& m, const TPlaneRoles& roles, const TObjectSpriteInfo* table,
                      const TTileInfo* info) {
    const size_t cells = static_cast<size_t>(m.Width) * m.Height;
    return "{\"level\":" + std::to_string(number) + ",\"name\":" + JsonString(OutputLevelName(m.Name)) +
           LevelRawNameJson(m.Name) + ",\"width\":" + std::to_string(m.Width) + ",\"height\":" + std::to_string(m.Height) + ",\"planes\":[" +
           PlaneJson(m.Planes[0], cells) + ",\n" + PlaneJson(m.Planes[1], cells) + ",\n" +
           PlaneJson(m.Planes[2], cells) + "]" + LayersJson(roles) + ObjectsJson(m, roles, table) +
           TileInfoJson(m, roles, info) + "}\n";
}
