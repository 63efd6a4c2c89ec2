// A level as JSON: {"level", "name", "width", "height", "planes"}, the
// planes three arrays of width x height numbers, row by row.
#pragma once

#include <cstdint>
#include <string>

#include "maps/level.h"

// The document, ending in a line break; the level has whole planes.
std::string LevelJson(int32_t number, const TGalaxyMap& level);
