// Levels as Tiled maps: TMX files (orthogonal, 16 x 16 tiles, CSV layer
// data) over external TSX tilesets. Global tile ids: 0 is an empty cell,
// the unmasked tiles come first (from 1), the masked tiles follow them and
// the pictures of the game's objects and sprites (an image-collection
// tileset, one tile per distinct picture: tile id = sprite number for a
// sprite as the game holds it, TObjectSprite::Key for the others) follow
// those, and the markers' labels (an image-collection tileset of 16 x 16
// pictures, scene/marker_cells.h) come last.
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
// sprite as the game holds it, else the picture's key), its picture, the
// object numbers that the object table shows with it, lowest first, and the
// object type of the first of them.
struct TTiledSprite {
    int32_t Id = 0;
    std::string Image;  // file name beside the map
    int32_t Width = 0, Height = 0;
    std::vector<uint16_t> Objects;
    std::string Type;  // "" for a tile no named object shows
};

struct TTiledTilesets {
    int32_t UnmaskedCount = 0;  // 0: no such tileset
    int32_t MaskedCount = 0;
    std::vector<TTiledSprite> Sprites;  // by increasing Id
    std::vector<std::string> Markers;   // the label of each marker tile, by tile id
    // Which plane each layer shows and its name (the Keen games' by default).
    TPlaneRoles Roles;
    // The game's object types and the Tiled project naming them lie beside
    // the maps (the game has an object table).
    bool ObjectTypes = false;

    int32_t MaskedFirstGid() const { return 1 + UnmaskedCount; }
    int32_t SpriteFirstGid() const { return 1 + UnmaskedCount + MaskedCount; }
    int32_t MarkerFirstGid() const { return SpriteFirstGid() + (Sprites.empty() ? 0 : Sprites.back().Id + 1); }
    // The sprite tile of sprite id, null when the tileset has none.
    const TTiledSprite* SpriteTile(int32_t id) const;
    // The marker tile showing label; -1 for none.
    int32_t MarkerTile(const std::string& label) const;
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
                       const TTileInfo* info = nullptr, TTileInfoTiles tiles = TTileInfoTiles::Masked);
// The sprite pictures as an image-collection tileset; a tile used by objects
// has their object type (Tiled's tile "type", which a tile object without a
// type of its own takes, with the type's "object" property), and no
// properties of its own, so that a placed object shows each property once.
std::string SpriteTilesetTsx(const std::vector<TTiledSprite>& sprites);
// The markers' pictures ("marker N.png", 16 x 16) as an image-collection
// tileset; each tile carries its label as the property "label".
std::string MarkerTilesetTsx(const std::vector<std::string>& labels);
// The level, its layers following sets.Roles: the background tile layer
// ("Background", plane 0, by default; "Walls" in Wolfenstein 3-D), the
// foreground tile layer ("Foreground", plane 1; value 0 is no tile; left
// out for a game without one), and the object group ("Objects", plane 2;
// "Things", plane 1, in Wolfenstein 3-D) with one object per entry of
// objects (the scene's objects of the level, row by row). Each object is
// named by the object's name ("Unknown value N" without one), typed by its
// object type (Tiled's "type", none for a value nobody knows) and carries
// the int property "object" (the level value) and one int property per
// field of an encoded value ("x", "y", "level"). What it shows is what the
// level images draw for it (scene/cell_shows.h): a picture of the sprite
// tileset (its key, Key), placed where the viewer draws it (Tiled stands a
// tile object on its bottom-left corner), with the property "sprite" (or
// "picture", for an archive picture); without one, below kIconObjectLimit,
// the masked tile of its number; else its marker's label from the markers
// tileset. The cells' objects come first and the pictures after them, each
// in row order, so that pictures lie over markers as in the level images. A
// value nobody knows is a 16 x 16 rectangle on its cell, hidden
// (visible="0") as the level pictures show nothing for it. Tile values
// outside a tileset are empty. With sets.ObjectTypes the map's property
// "object types" says how Tiled 1.8 loads them: through its project.
std::string LevelTmx(const TLevel& level, const TTiledTilesets& sets, const std::vector<TSceneObject>& objects);
