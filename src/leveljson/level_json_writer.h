// A level as JSON: {"level", "name", "width", "height", "planes",
// "layers", "objects"}, the planes three arrays of width x height numbers,
// row by row, the layers what the game keeps in them: [{"name", "plane"}]
// for the background, foreground and objects the game has (for Wolfenstein
// 3-D "Walls" in plane 0 and "Things" in plane 1), and the objects one entry
// per non-zero value of the objects' plane, row by row: {"x", "y" (its
// cell), "object" (the value), "name" (the object table's name, "" for
// none), "sprite" (the sprite the table gives, null for none)}. After
// "name" comes "raw_name" (the header's bytes in hexadecimal) when the name
// written differs from the raw one. With the game's TileInfo, "tileinfo"
// lists each foreground value the level uses whose tile has a non-zero
// side, in increasing order: {"tile", "top", "right", "bottom", "left"}
// (the side bytes). Texts are UTF-8; the document is one line.
#pragma once

#include <cstdint>
#include <string>

#include "game/object_sprites.h"
#include "game/plane_roles.h"
#include "maps/level.h"
#include "maps/maphead.h"

// The document, ending in a line break; the level has whole planes (a
// plane cut short is written with zeros past its end). table may be null
// (no names, no sprites).
std::string LevelJson(int32_t number, const TLevel& level, const TPlaneRoles& roles = {},
                      const TObjectSpriteInfo* table = nullptr, const TTileInfo* info = nullptr);
