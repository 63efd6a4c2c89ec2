// The one description of a game's Tiled tilesets, for the export that
// writes them and for the import that reads maps over them: the tile counts
// of the unmasked and masked tilesets, every sprite of the game and every
// other picture its objects show (the sprites.tsx tiles, one per distinct
// picture, each with the object numbers the object table shows with it),
// where each object number's picture is drawn, the markers' labels (the
// markers.tsx tiles) and the object table the object types come from.
#pragma once

#include <vector>

#include "game/loaded_game.h"
#include "scene/scene_graphics.h"
#include "tiled/tiled_map.h"

// Where an object number's picture goes: the sprite tileset's tile Sprite
// (-1: none), its top-left corner at (DX, DY) from the cell's top-left
// corner.
struct TObjectPlacement {
    int32_t Sprite = -1;
    int32_t DX = 0, DY = 0;
};

struct TTilesetDescription {
    TTiledTilesets Sets;
    std::vector<TObjectPlacement> Objects;   // by object number
    std::vector<TBitmapPtr> SpritePictures;  // the picture of each of Sets.Sprites, in its order
    std::vector<TBitmapPtr> MarkerPictures;  // the picture of each of Sets.Markers, in the tiles' colours
    TObjectSpriteInfoPtr Table;              // the game's object table; null for none
    std::string MapFile;                     // the game's map file, for the project's play commands
};

// The most marker tiles a game's table gives (distinct labels); the values
// of labels past them are hidden rectangles on the maps.
constexpr size_t kMaxMarkerTiles = 4096;

// The sprite tiles are the scene's object pictures by their keys (which may
// come from elsewhere than the archive's sprites: a page file, the
// archive's pictures, a marked copy) and every other sprite of the game's
// graphics archive; a picture without pixels has no tile. The markers are
// the distinct labels of the table's rows and ranges, in the table's order.
TTilesetDescription DescribeTilesets(const TLoadedGame& game, const TSceneGraphics& graphics);
