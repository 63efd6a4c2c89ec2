/*
 * Turns a game's section into the plane and layer name of each role and the source of the object
 * sprites. When that section names a tile section that exists, the table of plane-0 pictures is
 * read from there as well; otherwise HasTileTable stays false.
 */
#include "game/plane_roles.h"

#include <algorithm>

#include "platform/fs.h"

namespace {
// Both key lists follow the order of PlaneRole, as one index picks the key and the slot in Plane
// or Name.
constexpr const char* kPlaneKeys[3] = {"background_plane", "foreground_plane", "object_plane"};
constexpr const char* kNameKeys[3] = {"background_layer", "foreground_layer", "object_layer"};

uint8_t ColorIndex(TIniParser& config, const std::string& section, const std::string& key) {
    const int32_t v = config.GetInt(section, key, 0);
    // Checked before the cast, which would wrap: 257 would become colour 1 instead of 0.
    return static_cast<uint8_t>(v >= 0 && v <= 255 ? v : 0);
}

TPageTileTable LoadTileTable(TIniParser& config, const std::string& section) {
    TPageTileTable t;
    // Without these keys the first wall lies past the last, so the run is empty.
    t.WallFirst = config.GetInt(section, "wall_first", 1);
    t.WallLast = config.GetInt(section, "wall_last", 0);
    t.WallFirstPage = config.GetInt(section, "wall_first_page", 0);
    t.WallPageStep = config.GetInt(section, "wall_page_step", 2);
    // Single values (doors) up to max_tile, as the object tables count theirs.
    const int32_t maxTile = std::min(config.GetInt(section, "max_tile", -1), 65535);
    // Without max_tile the bound is -1 and nothing is read; the cap at 65535 keeps the cast to 16
    // bits exact.
    for (int32_t v = 0; v <= maxTile; ++v) {
        const int32_t page = config.GetInt(section, "tile" + std::to_string(v) + ".page", -1);
        if (page >= 0) t.Pages.emplace_back(static_cast<uint16_t>(v), page);
    }
    t.FloorFirst = config.GetInt(section, "floor_first", -1);
    t.FloorLast = config.GetInt(section, "floor_last", -1);
    t.FloorColor = ColorIndex(config, section, "floor_color");
    t.Marked = config.GetInt(section, "ambush", -1);
    t.MarkColor = ColorIndex(config, section, "ambush_color");
    return t;
}
}  // namespace

TPlaneRoles LoadPlaneRoles(TIniParser& config, const std::string& section) {
    TPlaneRoles roles;
    if (section.empty()) return roles;
    for (size_t r = 0; r < 3; ++r) {
        const int32_t plane = config.GetInt(section, kPlaneKeys[r], roles.Plane[r]);
        roles.Plane[r] = plane >= 0 && plane <= 2 ? plane : -1;
        roles.Name[r] = config.GetString(section, kNameKeys[r], roles.Name[r]);
    }
    // The word is compared in any case, and anything but "pagefile" leaves the archive's sprites
    // in use.
    roles.PageFileSprites = UpperCase(config.GetString(section, "object_sprites", "archive")) == "PAGEFILE";
    const std::string tiles = config.GetString(section, "tile_section", "");
    if (!tiles.empty() && config.SectionExists(tiles)) {
        roles.HasTileTable = true;
        roles.Tiles = LoadTileTable(config, tiles);
    }
    return roles;
}
