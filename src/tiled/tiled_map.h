// Levels as Tiled maps: TMX files (orthogonal, 16 x 16 tiles, CSV layer
// data) over external TSX tilesets. Global tile ids: 0 is an empty cell,
// the unmasked tiles come first (from 1), the masked tiles follow them and
// the pictures of the game's objects and sprites (an image-collection
// tileset, one tile per distinct picture: tile id = sprite number for a
// sprite as the game holds it, TObjectSprite::Key for the others) follow
// those.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/plane_roles.h"
#include "maps/level.h"
#include "maps/maphead.h"
#include "names/tiled_names.h"  // the tileset files a map names
#include "scene/level_scene.h"


// Tiles a row in the tileset images.
constexpr int32_t kTilesetColumns = 18;

// One tile of the sprite tileset: its tile id (the sprite number of a
// sprite as the game holds it, else the picture's key), its picture and the
// object numbers that the object table shows with it.
struct TTiledSprite {
    int32_t Id = 0;
    std::string Image;  // file name beside the map
    int32_t Width = 0, Height = 0;
    std::vector<uint16_t> Objects;
};

struct TTiledTilesets {
    int32_t UnmaskedCount = 0;  // 0: no such tileset
    int32_t MaskedCount = 0;
    std::vector<TTiledSprite> Sprites;  // by increasing Id
    // Which plane each layer shows and its name (the Keen games' by default).
    TPlaneRoles Roles;

    int32_t MaskedFirstGid() const { return 1 + UnmaskedCount; }
    int32_t SpriteFirstGid() const { return 1 + UnmaskedCount + MaskedCount; }
    // The sprite tile of sprite id, null when the tileset has none.
    const TTiledSprite* SpriteTile(int32_t id) const;
};

// The global tile id of a plane value in the background and foreground
// layers; 0 (an empty cell) for a value outside its tileset, and for the
// foreground value 0, which is no tile.
uint32_t BackgroundGid(uint16_t value, const TTiledTilesets& sets);
uint32_t ForegroundGid(uint16_t value, const TTiledTilesets& sets);

// A tileset of count 16 x 16 tiles from one image, kTilesetColumns a row.
// With info, the TileInfo of these tiles (the unmasked or the masked ones)
// as the tile properties of tiled/tile_properties.h.
std::string TilesetTsx(const std::string& name, const std::string& image, int32_t count,
                       const TTileInfo* info = nullptr, TileInfoTiles tiles = TileInfoTiles::Masked);
// The sprite pictures as an image-collection tileset; a tile used by objects
// carries their numbers as the property "objects" ("22,43,44").
std::string SpriteTilesetTsx(const std::vector<TTiledSprite>& sprites);
// The level, its layers following sets.Roles: the background tile layer
// ("Background", plane 0, by default; "Walls" in Wolfenstein 3-D), the
// foreground tile layer ("Foreground", plane 1; value 0 is no tile; left
// out for a game without one), and the object group ("Objects", plane 2;
// "Things", plane 1, in Wolfenstein 3-D) with one object per entry of
// objects (the scene's objects of the level, row by row), drawn in that
// order. An object with a picture in the tileset (its key, Key) is a tile
// object of it, placed where the viewer draws it (Tiled stands a tile
// object on its bottom-left corner), named by the object's name (its number
// when it has none) and carrying the int properties "object" (the level
// value) and "sprite" (or "picture", for an archive picture). Any other
// object is a 16 x 16 rectangle on its cell named by its number, with the
// property "object"; it is hidden (visible="0"), as
// the level images show nothing for it, and is shown again in Tiled by its
// visibility switch. Tile values outside a tileset are empty.
std::string LevelTmx(const TGalaxyMap& level, const TTiledTilesets& sets, const std::vector<TSceneObject>& objects);
