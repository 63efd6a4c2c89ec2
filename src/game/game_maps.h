// A loaded game's map file as the map reader and writer take it: the one
// place that says how the game stores its levels.
#pragma once

#include "game/loaded_game.h"
#include "maps/level_decoding.h"

// Huffman + RLEW when the game has a map dictionary, RLEW only for a
// MAPTEMP file, Carmack + RLEW otherwise.
TMapEncoding MapEncodingOf(const TLoadedGame& game);

// The map file as loaded, for DecodeLevel; it refers to the game's data.
TMapSource GameMaps(const TLoadedGame& game);
