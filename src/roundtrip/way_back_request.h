// What a way back is asked for: the loaded game, its pictures, the edit
// folder as the registry read it and the options; shared by the planner
// (way_back.h) and the parts it reads (planned_part.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/loaded_game.h"
#include "maps/level.h"
#include "maps/maphead.h"
#include "roundtrip/edit_folder.h"
#include "scene/scene_graphics.h"

// A level as the map file holds it, decoded for the way back.
struct TOriginalLevel {
    int32_t Number = 0;
    TLevelPtr Map;
};

struct TWayBackRequest {
    const TLoadedGame& Game;
    const TSceneGraphics& Graphics;
    const TEditFolder& Folder;
    std::string FolderLabel;  // how messages name the folder: "INDIR", "the export directory"
    // The levels a level folder's files are read for; none: every level.
    std::optional<std::array<bool, kLevelSlots>> Levels;
    bool Nearest = false;  // colours outside the palette moved to the nearest one
    // The chosen levels that the map file has, decoded by the caller (which
    // tells the decoder's messages); none when one of them cannot be.
    std::function<std::optional<std::vector<TOriginalLevel>>()> DecodeOriginals;
    // An edited level past one of the game's limits (roundtrip/level_limits.h)
    // is refused instead of warned about.
    bool Strict = false;
};
