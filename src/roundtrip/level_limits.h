// The limits a game has for one level, as its game section states them
// (limit_* keys, each with the source it comes from), and an edited level
// measured against them the way the game counts: Keen's different animated
// tiles, the animated tiles within one view, the different tiles a level
// loads; and any count of a plane's values (Wolfenstein 3-D's actors,
// static objects and doors).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/ini.h"
#include "maps/level.h"
#include "maps/tile_info.h"

// One sentence per limit the level passes: "Level 0 has 70 different
// animated tiles; the game takes at most 65 (MAXANIMTYPES in ID_RF.C ...)".
// tileInfo may be null (the animated counts are then skipped).
std::vector<std::string> LevelLimitWarnings(const TIniParser& config, const std::string& section, int32_t number,
                                            const TLevel& level, const TTileInfo* tileInfo);
