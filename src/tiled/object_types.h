// A game's object types for Tiled: Tiled 1.8's object types file
// (objecttypes.xml), one type per row and per range of the object table,
// each with the int property "object" (its value; a range's first one) and
// a range's fields, so that an object placed in Tiled with only a type
// picked from the list stands for that value; and the Tiled project that
// names the file, so that opening the project loads the types.
#pragma once

#include <string>

#include "game/object_sprites.h"

std::string ObjectTypesXml(const TObjectSpriteInfo& table);
// A Tiled project (JSON) over the folder it lies in, its object types file
// being typesFile beside it.
// Its project commands run quillmap-export's play on mapFile (none when
// "") for the open map's folder, from the game's start or the map's level.
std::string TiledProjectJson(const std::string& typesFile, const std::string& mapFile = "");
