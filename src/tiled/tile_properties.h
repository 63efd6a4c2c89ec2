// TileInfo as Tiled tile properties, both ways. A tileset written with the
// game's TileInfo carries the bool property "tileinfo" on the tileset, and
// each of its tiles with a non-zero TileInfo value carries the int
// properties of its planes (maps/tile_info.h): "top", "right", "bottom" and
// "left" always, "animation_next" (the number of the tile of the next
// frame), "animation_time" (tics) and "behaviour" when not 0. Read back, a
// tile listed without a property has 0 there and a tile not listed has 0
// in every plane; a tileset without the "tileinfo" property, or with it
// false, states nothing about the TileInfo (it was written without one).
#pragma once

#include <cstdint>
#include <string>

#include "maps/tile_info.h"
#include "base/outcome.h"
#include "tiled/tiled_document.h"

constexpr const char* kTileInfoMarker = "tileinfo";

// The tileset's "tileinfo" property and the <tile> elements of the first
// count tiles, as lines of the TSX file ("" when the table has no plane over
// these tiles).
std::string TilesetMarkerXml();
std::string TileInfoTilesXml(const TTileInfo& info, TTileInfoTiles tiles, int32_t count);

// The TileInfo the tileset states, over a copy of the original's planes:
// every plane over these tiles set from the properties for the tiles the
// original has. False (nothing stated) for a tileset without the marker.
// A marker other than true or false, a property that is no plane of these
// tiles, a tile or a property given twice, a value that is no byte, an
// "animation_next" whose step does not fit a signed byte, or a tile outside
// the tileset is refused, naming the file, tile and property.
TOutcome<bool> ReadTileInfoProperties(const TTiledTileset& tileset, const std::string& file, TTileInfoTiles tiles,
                                      TTileInfo& info);
