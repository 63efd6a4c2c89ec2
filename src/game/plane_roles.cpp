/*
 * Turns one game's configuration section into a TPlaneRoles and answers naming questions from it.
 * LoadPlaneRoles reads the plane and layer keys, then follows "tile_section" to a second section,
 * which fills both the picture table and the value names. BackgroundValueName and FramedFloorName
 * only read that result, and both look names up through NameFor, so the order in which the names
 * were loaded decides which one applies.
 */
#include "game/plane_roles.h"

#include <algorithm>

#include "platform/fs.h"

namespace {
// Indexed by the numeric values of TPlaneRole, as Plane and Name are, so the order must match the
// enum.
constexpr const char* kPlaneKeys[3] = {"background_plane", "foreground_plane", "object_plane"};
constexpr const char* kNameKeys[3] = {"background_layer", "foreground_layer", "object_layer"};

// A number outside 0..255 becomes color 0; the bare cast would wrap it, 300 to 44.
uint8_t ColorIndex(TIniParser& config, const std::string& section, const std::string& key) {
    const int32_t v = config.GetInt(section, key, 0);
    return static_cast<uint8_t>(v >= 0 && v <= 255 ? v : 0);
}

// The defaults wall_first 1 and wall_last 0 form an empty range, so a section without wall keys
// has no walls.
TPageTileTable LoadTileTable(TIniParser& config, const std::string& section) {
    TPageTileTable t;
    t.WallFirst = config.GetInt(section, "wall_first", 1);
    t.WallLast = config.GetInt(section, "wall_last", 0);
    t.WallFirstPage = config.GetInt(section, "wall_first_page", 0);
    t.WallPageStep = config.GetInt(section, "wall_page_step", 2);
    // Single values (doors) up to max_tile, as the object tables count theirs.
    const int32_t maxTile = std::min(config.GetInt(section, "max_tile", -1), 65535);
    // Without max_tile the bound is -1 and nothing is read; the cap of 65535 keeps the cast to
    // uint16_t exact.
    for (int32_t v = 0; v <= maxTile; ++v) {
        const int32_t page = config.GetInt(section, "tile" + std::to_string(v) + ".page", -1);
        // Page 0 is a real page, so a missing key is told apart by -1.
        if (page >= 0) t.Pages.emplace_back(static_cast<uint16_t>(v), page);
    }
    t.FloorFirst = config.GetInt(section, "floor_first", -1);
    t.FloorLast = config.GetInt(section, "floor_last", -1);
    t.FloorColor = ColorIndex(config, section, "floor_color");
    t.Marked = config.GetInt(section, "ambush", -1);
    t.MarkColor = ColorIndex(config, section, "ambush_color");
    return t;
}

// "tileV.name" up to max_tile, then "rangeK.first", ".last", ".base" and
// ".name" for K from 1 until a range without a name.
std::vector<TValueName> LoadValueNames(TIniParser& config, const std::string& section) {
    std::vector<TValueName> names;
    const int32_t maxTile = std::min(config.GetInt(section, "max_tile", -1), 65535);
    for (int32_t v = 0; v <= maxTile; ++v) {
        std::string name = config.GetString(section, "tile" + std::to_string(v) + ".name", "");
        // A single value is stored as a range of one with base 0.
        if (!name.empty()) names.push_back({v, v, 0, std::move(name)});
    }
    // A game's table has a handful of ranges; the bound keeps a damaged
    // configuration from reading on without end.
    for (int k = 1; k <= 256; ++k) {
        const std::string key = "range" + std::to_string(k);
        std::string name = config.GetString(section, key + ".name", "");
        // The numbering must have no gap: with range1 and range3 but no range2, only range1 is
        // read.
        if (name.empty()) break;
        // A range without ".last" ends at -1 and so matches no value.
        names.push_back({config.GetInt(section, key + ".first", 0), config.GetInt(section, key + ".last", -1),
                         config.GetInt(section, key + ".base", 0), std::move(name)});
    }
    return names;
}

// The first match wins, which is why single values must precede ranges in the list. The pointer
// refers into roles and is good only while BackgroundNames stays unchanged.
const TValueName* NameFor(const TPlaneRoles& roles, int32_t v) {
    for (const TValueName& name : roles.BackgroundNames)
        if (v >= name.First && v <= name.Last) return &name;
    return nullptr;
}
}  // namespace

TPlaneRoles LoadPlaneRoles(TIniParser& config, const std::string& section) {
    TPlaneRoles roles;
    if (section.empty()) return roles;
    for (size_t r = 0; r < 3; ++r) {
        // A missing key keeps the role's default plane, while a number that is present but out of
        // range turns the role off with -1.
        const int32_t plane = config.GetInt(section, kPlaneKeys[r], roles.Plane[r]);
        roles.Plane[r] = plane >= 0 && plane <= 2 ? plane : -1;
        roles.Name[r] = config.GetString(section, kNameKeys[r], roles.Name[r]);
    }
    // Case does not matter, and any word other than "pagefile" selects the archive.
    roles.PageFileSprites = UpperCase(config.GetString(section, "object_sprites", "archive")) == "PAGEFILE";
    const std::string tiles = config.GetString(section, "tile_section", "");
    // If the named section does not exist, HasTileTable stays false and there are no names.
    if (!tiles.empty() && config.SectionExists(tiles)) {
        roles.HasTileTable = true;
        roles.Tiles = LoadTileTable(config, tiles);
        roles.BackgroundNames = LoadValueNames(config, tiles);
    }
    return roles;
}

std::string BackgroundValueName(const TPlaneRoles& roles, uint16_t v) {
    const TValueName* name = NameFor(roles, v);
    if (!name) return "";
    std::string text = name->Name;
    // Only the first "{n}" is replaced. With First 10 and Base 1, value 12 gives 12 - 10 + 1 = 3.
    if (const size_t at = text.find("{n}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(v - name->First + name->Base));
    const TPageTileTable& t = roles.Tiles;
    // A value with a page entry of its own gets no wall pages, even when it lies inside the wall
    // range.
    const bool door = std::any_of(t.Pages.begin(), t.Pages.end(), [v](const auto& p) { return p.first == v; });
    if (roles.HasTileTable && !door && v >= t.WallFirst && v <= t.WallLast) {
        // A wall shows one page on the walls running east to west and the
        // next, its shade, on those running north to south.
        const int32_t page = t.WallFirstPage + t.WallPageStep * (v - t.WallFirst);
        // With WallFirst 1, WallFirstPage 0 and step 2, value 3 gives page 0 + 2 * 2 = 4, hence
        // "pages 4 and 5". Any other step names a single page.
        text += t.WallPageStep == 2 ? ", pages " + std::to_string(page) + " and " + std::to_string(page + 1)
                                    : ", page " + std::to_string(page);
    }
    return text;
}

std::string FramedFloorName(const TPlaneRoles& roles) {
    if (!roles.HasTileTable || roles.Tiles.Marked < 0) return "";
    // A marked value without a name is shown as its number, so an empty result means that no value
    // is marked.
    const TValueName* name = NameFor(roles, roles.Tiles.Marked);
    return name ? name->Name : std::to_string(roles.Tiles.Marked);
}
