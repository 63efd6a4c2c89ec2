// A level read back from the Tiled map that the tmx command writes for it,
// after the user edited it: the planes its layers and objects stand for,
// checked against the game's tilesets.
//
// A cell keeps its original value while it shows what the export wrote for
// it, so values the export could not show (a background value past the
// tileset, a foreground value past the masked tiles) survive a round trip;
// every other cell takes the value of the tile drawn on it. Objects give
// plane 2 by their type (a name of the object table's rows or ranges; an
// encoded type from its field properties), which wins over a stale
// `object` property (a warning names it), else by their `object` property,
// else by their sprite or icon. A point object stands on the cell under it.
#pragma once

#include <string>
#include <vector>

#include "maps/level.h"
#include "maps/map_writer.h"
#include "base/outcome.h"
#include "tiled/tiled_document.h"
#include "tiled/tileset_description.h"

struct TImportedLevel {
    TLevel Level;
    std::vector<std::string> Warnings;  // one line each, naming the file
};

// Refusals name the file, and the layer or object and the cell at fault.
TOutcome<TImportedLevel> LevelFromTmx(const TTiledMap& map, const std::string& file,
                                      const TTilesetDescription& tilesets, const TLevel& original);
