// The tilesets of a description written as files: unmasked.tsx and
// masked.tsx over their images (the tiles kTilesetColumns a row), and
// sprites.tsx over one "sprite N.png" per sprite tile, markers.tsx over one
// "marker N.png" per marker tile, and, with an object table, its object
// types (objecttypes.xml) and the Tiled project naming them.
#pragma once

#include <string>

#include "maps/maphead.h"
#include "platform/write_report.h"
#include "scene/scene_graphics.h"
#include "base/outcome.h"
#include "tiled/tileset_description.h"

// Writes every file into dir (a path ending in '/'); info, the masked
// tiles' TileInfo, may be null. The report names each file that could not
// be written; the status fails when any could not, naming dir.
TStatus WriteTilesets(const TTilesetDescription& description, const TSceneGraphics& graphics, const TTileInfo* info,
                      const std::string& dir, TWriteReport& report);
