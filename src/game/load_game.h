// Loading a game from its map file: the header check, the graphics kinds
// found beside it, the sprite table, then the kind assembly.
#pragma once

#include <string>

#include "base/outcome.h"
#include "config/ini.h"
#include "game/answers.h"
#include "game/loaded_game.h"

// The configuration read from path (an empty one when it cannot be read),
// then the user's configuration file over it.
TIniParserPtr LoadConfiguration(const std::string& path);

// The map file, its directory (ending in "/"; "./" for a bare name), its
// "." + upper-case extension, and whether it is a MAPTEMP file.
void LocateMapFile(TLoadedGame& game, const std::string& mapFile);

// The page file beside the map file (game.MapDir, game.Suffix), read once
// into game.PageFile and listed among game.Files; one that cannot be read is
// logged and left out, as if there were none.
void LocatePageFile(TLoadedGame& game);

// Everything from the map file's header check to the kind assembly, logged
// step by step. Fails with the reason the start-up ends (each such end is
// decided here, after its message and question); succeeds when the game is
// ready for its levels.
TStatus LoadGame(const TIniParserPtr& config, const std::string& mapFile, TGameAnswers& answers, TLoadedGame& game);
