/*
 * Holds the fixed file names of the Tiled export and builds picture names from numbers. A
 * tileset's image name is derived from the tileset's own stem, so the two stay in step.
 */
#include "names/tiled_names.h"

const char* const kUnmaskedTileset = "unmasked.tsx";
const char* const kMaskedTileset = "masked.tsx";
const char* const kSpriteTileset = "sprites.tsx";
const char* const kMarkerTileset = "markers.tsx";
const char* const kObjectTypesFile = "objecttypes.xml";
const char* const kTiledProjectFile = "levels.tiled-project";

std::string TilesetStem(const std::string& tileset) {
    const size_t slash = tileset.find_last_of('/');
    const std::string file = slash == std::string::npos ? tileset : tileset.substr(slash + 1);
    // Without a dot find_last_of gives npos, and substr then keeps the whole name.
    return file.substr(0, file.find_last_of('.'));
}

std::string TilesetImageName(const std::string& tileset) { return TilesetStem(tileset) + ".png"; }

std::string SpriteImageName(int32_t sprite) { return "sprite " + std::to_string(sprite) + ".png"; }

std::string ObjectImageName(int32_t sprite, int32_t picture, int32_t facing) {
    static const char* const kFacings[] = {"north", "east", "south", "west"};
    std::string name = sprite >= 0 ? "sprite " + std::to_string(sprite) : "picture " + std::to_string(picture);
    // A facing outside 0 to 3 adds no word, which also keeps the index inside the table.
    if (facing >= 0 && facing < 4) name += std::string(" ") + kFacings[facing];
    return name + ".png";
}
std::string MarkerImageName(int32_t marker) { return "marker " + std::to_string(marker) + ".png"; }
