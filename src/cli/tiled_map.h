// Levels as Tiled maps: TMX files (orthogonal, 16 x 16 tiles, CSV layer
// data) over external TSX tilesets. Global tile ids: 0 is an empty cell,
// the unmasked tiles come first (from 1), the masked tiles follow them and
// the sprite pictures (an image-collection tileset) follow those.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/plane_roles.h"
#include "maps/level.h"

extern const char* const kUnmaskedTileset;  // "unmasked.tsx", image "unmasked.png"
extern const char* const kMaskedTileset;    // "masked.tsx", image "masked.png"
extern const char* const kSpriteTileset;    // "sprites.tsx"

// Tiles a row in the tileset images.
constexpr int32_t kTilesetColumns = 18;

struct TTiledSprite {
    std::string Image;  // file name beside the map
    int32_t Width = 0, Height = 0;
};

// Where an object's picture goes: sprite tile Tile (-1: none), its top-left
// corner at (DX, DY) from the cell's top-left corner.
struct TTiledObjectPicture {
    int32_t Tile = -1;
    int32_t DX = 0, DY = 0;
};

struct TTiledTilesets {
    int32_t UnmaskedCount = 0;  // 0: no such tileset
    int32_t MaskedCount = 0;
    std::vector<TTiledSprite> Sprites;
    std::vector<TTiledObjectPicture> Objects;  // by object number
    // Which plane each layer shows and its name (the Keen games' by default).
    TPlaneRoles Roles;

    int32_t MaskedFirstGid() const { return 1 + UnmaskedCount; }
    int32_t SpriteFirstGid() const { return 1 + UnmaskedCount + MaskedCount; }
};

// A tileset of count 16 x 16 tiles from one image, kTilesetColumns a row.
std::string TilesetTsx(const std::string& name, const std::string& image, int32_t count);
// The sprite pictures as an image-collection tileset.
std::string SpriteTilesetTsx(const std::vector<TTiledSprite>& sprites);
// The level, its layers following sets.Roles: the background tile layer
// ("Background", plane 0, by default; "Walls" in Wolfenstein 3-D), the
// foreground tile layer ("Foreground", plane 1; value 0 is no tile; left
// out for a game without one), and the object group ("Objects", plane 2;
// "Things", plane 1, in Wolfenstein 3-D) with one object per non-zero value,
// named by its number and carrying it as the int property "object"; a tile
// object showing its sprite where one is given, else a hidden 16 x 16
// rectangle on its cell. Tile values outside a tileset are empty.
std::string LevelTmx(const TGalaxyMap& level, const TTiledTilesets& sets);
