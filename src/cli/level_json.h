// A level as JSON: {"level", "name", "width", "height", "planes",
// "layers"}, the planes three arrays of width x height numbers, row by row,
// and the layers what the game keeps in them: [{"name", "plane"}] for the
// background, foreground and objects the game has (for Wolfenstein 3-D
// "Walls" in plane 0 and "Things" in plane 1).
#pragma once

#include <cstdint>
#include <string>

#include "game/plane_roles.h"
#include "maps/level.h"

// The document, ending in a line break; the level has whole planes.
std::string LevelJson(int32_t number, const TGalaxyMap& level, const TPlaneRoles& roles = {});
