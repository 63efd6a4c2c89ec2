// The second phase of start-up: for each graphics kind found beside the map
// file, open its companion files, have the missing ones extracted from the
// game's executable, and build the map header, the level dictionary, the
// graphics reader and the tile information.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "config/ini.h"
#include "game/answers.h"
#include "game/loaded_game.h"

// Tries the kinds in the order VGA, EGA, CGA until one is finished, then,
// when no map header was loaded, runs the missing-header path (which ends the
// start-up with its reason unless the scan's game is opened), and logs the
// header summary. Succeeds when the game is loaded.
TStatus AssembleKinds(TLoadedGame& game, TGameAnswers& answers);

// The colour table of a palette section: "colors" entries (cut to 0..256),
// entry i from key i with its alpha forced opaque. None without a name or
// without the section.
std::optional<std::vector<int32_t>> LoadPaletteSection(TIniParser& config, const std::string& name);
