// What each plane of a game's levels holds, from the game's section of the
// configuration: which plane the background tiles, the foreground tiles and
// the objects come from, the names of those layers (in the Tiled maps, the
// JSON and the viewer's layer keys), whether the objects are drawn with the
// archive's sprites or the page file's, and what the plane-0 values of a
// page-file game show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/ini.h"
#include "pagefile/page_tiles.h"

enum class TPlaneRole { Background = 0, Foreground = 1, Objects = 2 };

// A name of background values first to last; "{n}" in it stands for the
// value's number in the range, value - first + base.
struct TValueName {
    int32_t First = 0, Last = -1, Base = 0;
    std::string Name;
};

struct TPlaneRoles {
    // The plane of each role (background, foreground, objects); -1 for none.
    std::array<int32_t, 3> Plane = {0, 1, 2};
    std::array<std::string, 3> Name = {"Background", "Foreground", "Objects"};
    bool PageFileSprites = false;  // the objects' sprites are the page file's
    bool HasTileTable = false;     // the section names a table of plane-0 pictures
    TPageTileTable Tiles;          // that table, when it does
    // Names of the background values from the same section: single values
    // first (they win), then ranges.
    std::vector<TValueName> BackgroundNames;

    int32_t PlaneOf(TPlaneRole role) const { return Plane[static_cast<size_t>(role)]; }
    const std::string& NameOf(TPlaneRole role) const { return Name[static_cast<size_t>(role)]; }
};

// The name of background value v ("" for none); a wall of the tile table
// adds its pages ("Wall 3, pages 4 and 5").
std::string BackgroundValueName(const TPlaneRoles& roles, uint16_t v);
// The name of the floor value the tile table draws framed ("" for none).
std::string FramedFloorName(const TPlaneRoles& roles);

// The roles a game section gives (section "" or a section without the keys:
// the defaults, planes 0, 1 and 2). A plane number outside 0..2 means none.
TPlaneRoles LoadPlaneRoles(TIniParser& config, const std::string& section);
