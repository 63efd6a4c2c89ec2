// The names of the Tiled tileset files a level export writes beside its
// maps, and of the pictures of the sprite tileset.
#pragma once

#include <cstdint>
#include <string>

extern const char* const kUnmaskedTileset;  // "unmasked.tsx", image "unmasked.png"
extern const char* const kMaskedTileset;    // "masked.tsx", image "masked.png"
extern const char* const kSpriteTileset;    // "sprites.tsx"
extern const char* const kMarkerTileset;    // "markers.tsx"
// The object types of the game for Tiled (Tiled 1.8's object types file)
// and the Tiled project beside the maps that names it.
extern const char* const kObjectTypesFile;   // "objecttypes.xml"
extern const char* const kTiledProjectFile;  // "levels.tiled-project"

// The image of a tileset: "unmasked.png" for "unmasked.tsx".
std::string TilesetImageName(const std::string& tileset);
// The name a map gives its tileset by: "unmasked" for "unmasked.tsx".
std::string TilesetStem(const std::string& tileset);

// A picture of the Tiled sprite tileset, "sprite 5.png" for sprite 5.
std::string SpriteImageName(int32_t sprite);
// The tileset's picture of an object drawn as sprite `sprite` or, with a
// sprite below 0, as archive picture `picture` ("picture 79.png"), with
// the facing (0 north, 1 east, 2 south, 3 west; -1 none) marked on it
// named after the number ("sprite 408 north.png").
std::string ObjectImageName(int32_t sprite, int32_t picture, int32_t facing);
// A picture of the Tiled markers tileset, "marker 3.png" for its tile 3.
std::string MarkerImageName(int32_t marker);
