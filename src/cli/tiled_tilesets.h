// What the import needs of a game's Tiled tilesets to read its maps back:
// the tile counts, the sprite tiles the object table uses (with their
// object numbers) and where each object number's sprite is drawn.
#pragma once

#include <vector>

#include "cli/tiled_map.h"
#include "scene/scene_graphics.h"

// Where an object number's sprite goes: sprite Sprite (-1: none), its
// top-left corner at (DX, DY) from the cell's top-left corner.
struct TObjectPlacement {
    int32_t Sprite = -1;
    int32_t DX = 0, DY = 0;
};

struct TTilesetDescription {
    TTiledTilesets Sets;
    std::vector<TObjectPlacement> Objects;  // by object number
};

TTilesetDescription DescribeTilesets(const TSceneGraphics& graphics);
