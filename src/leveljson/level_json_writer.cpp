#include "leveljson/level_json_writer.h"

#include <nlohmann/json.hpp>

#include "scene/output_level_name.h"
#include "base/latin1.h"

namespace {
// Keys stay in the order they are added, the order the document lists them.
using TJson = nlohmann::ordered_json;

const std::vector<uint16_t>* RolePlaneOf(const TLevel& m, const TPlaneRoles& roles, TPlaneRole role, size_t cells) {
    const int32_t p = roles.PlaneOf(role);
    if (p < 0 || static_cast<size_t>(p) >= m.Planes.size() || m.Planes[static_cast<size_t>(p)].size() < cells)
        return nullptr;
    return &m.Planes[static_cast<size_t>(p)];
}

TJson PlaneArray(const std::vector<uint16_t>& plane, size_t cells) {
    TJson out = TJson::array();
    out.get_ref<TJson::array_t&>().reserve(cells);
    for (size_t i = 0; i < cells; ++i) out.push_back(i < plane.size() ? plane[i] : 0);
    return out;
}

TJson Layers(const TPlaneRoles& roles) {
    TJson out = TJson::array();
    for (TPlaneRole role : {TPlaneRole::Background, TPlaneRole::Foreground, TPlaneRole::Objects}) {
        if (roles.PlaneOf(role) < 0) continue;
        out.push_back({{"name", Latin1ToUtf8(roles.NameOf(role))}, {"plane", roles.PlaneOf(role)}});
    }
    return out;
}

TJson Objects(const TLevel& m, const TPlaneRoles& roles, const TObjectSpriteInfo* table) {
    TJson out = TJson::array();
    const size_t cells = static_cast<size_t>(m.Width) * m.Height;
    const std::vector<uint16_t>* plane = RolePlaneOf(m, roles, TPlaneRole::Objects, cells);
    if (!plane) return out;
    for (int32_t y = 0; y < m.Height; ++y)
        for (int32_t x = 0; x < m.Width; ++x) {
            const uint16_t o = (*plane)[static_cast<size_t>(y) * m.Width + x];
            if (o == 0) continue;
            int32_t sprite = -1;
            if (table && o <= table->MaxObject && o < table->SpriteNumbers.size()) sprite = table->SpriteNumbers[o];
            TJson entry = {{"x", x}, {"y", y}, {"object", o}, {"name", Latin1ToUtf8(table ? table->NameOf(o) : "")}};
            entry["sprite"] = sprite >= 0 ? TJson(sprite) : TJson(nullptr);
            // A game that draws its actors as archive pictures (the Catacomb games).
            if (table && o <= table->MaxObject && o < table->PictureNumbers.size() && table->PictureNumbers[o] >= 0)
                entry["picture"] = table->PictureNumbers[o];
            out.push_back(std::move(entry));
        }
    return out;
}

// The TileInfo of the tiles the level's plane of that role uses, one entry
// a tile with a non-zero value: its planes over these tiles by name (the
// sides always, the others when not 0; an animation step as the next tile's
// number). None without TileInfo over these tiles or without the plane.
std::optional<TJson> TileInfo(const TLevel& m, const TPlaneRoles& roles, const TTileInfo* info, TPlaneRole role,
                              TTileInfoTiles tiles) {
    const size_t cells = static_cast<size_t>(m.Width) * m.Height;
    const std::vector<uint16_t>* plane = RolePlaneOf(m, roles, role, cells);
    if (!info || !plane || !HasTileInfoPlanes(*info, tiles)) return std::nullopt;
    std::vector<bool> used(65536);
    for (size_t i = 0; i < cells; ++i) used[(*plane)[i]] = true;
    const std::span<const TTileInfoPlane> planes = TileInfoPlanes(info->Layout);
    TJson out = TJson::array();
    for (size_t v = 0; v < used.size(); ++v) {
        if (!used[v]) continue;
        TJson entry = {{"tile", v}};
        bool any = false;
        for (const TTileInfoPlane& p : planes) {
            const std::vector<uint8_t>& values = (*info).*(p.Values);
            if (p.Tiles != tiles || v >= values.size()) continue;
            const uint8_t b = values[v];
            any = any || b != 0;
            if (b == 0 && !p.Side) continue;
            entry[p.Name] = p.Step ? NextAnimationTile(static_cast<int32_t>(v), b) : int32_t{b};
        }
        if (any) out.push_back(std::move(entry));
    }
    return out;
}
}  // namespace

std::string LevelJson(int32_t number, const TLevel& m, const TPlaneRoles& roles, const TObjectSpriteInfo* table,
                      const TTileInfo* info) {
    const size_t cells = static_cast<size_t>(m.Width) * m.Height;
    TJson doc;
    doc["level"] = number;
    doc["name"] = Latin1ToUtf8(OutputLevelName(m.Name));
    if (const auto raw = RawLevelName(m.Name)) doc["raw_name"] = *raw;
    doc["width"] = m.Width;
    doc["height"] = m.Height;
    doc["planes"] =
        TJson::array({PlaneArray(m.Planes[0], cells), PlaneArray(m.Planes[1], cells), PlaneArray(m.Planes[2], cells)});
    doc["layers"] = Layers(roles);
    doc["objects"] = Objects(m, roles, table);
    if (auto tiles = TileInfo(m, roles, info, TPlaneRole::Foreground, TTileInfoTiles::Masked))
        doc["tileinfo"] = std::move(*tiles);
    if (auto tiles = TileInfo(m, roles, info, TPlaneRole::Background, TTileInfoTiles::Unmasked))
        doc["tileinfo_unmasked"] = std::move(*tiles);
    // Every text above is valid UTF-8; replacing anything else keeps the
    // writer from throwing should that ever change.
    return doc.dump(-1, ' ', false, TJson::error_handler_t::replace) + "\n";
}
