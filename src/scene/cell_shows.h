// What one cell of a level shows in each layer: a tile, an icon (the masked
// tile of an object's number), a sprite, four hexadecimal digits, the
// tile-side overlay icons, or nothing. The one rule the viewer's screen and
// every level image (F2, F3, the batch tool's levels) follow, so that a
// picture shows what the screen shows.
#pragma once

#include <cstdint>

#include "game/loaded_game.h"
#include "scene/overlay_icons.h"
#include "scene/scene_graphics.h"

// Objects below this number may be shown by the masked tile of their number.
constexpr int32_t kIconObjectLimit = 108;

enum class TCellLayer { Background, Foreground, Objects, Overlay };

// How objects are shown (the viewer's Tab; the level images show sprites).
enum class TObjectDisplay { Sprites, Icons, Numbers };

enum class TCellPicture {
    Nothing,
    UnmaskedTile,  // cell Index of the unmasked tileset
    MaskedTile,    // cell Index of the masked tileset (a foreground tile or an object's icon)
    Sprite,        // the sprite of object Index (TSceneGraphics::SpriteFor), drawn at its offset
    Number,        // Index as four hexadecimal digits filling the cell
    Label,         // object Index's marker: its label (TObjectSpriteInfo::LabelOf) in a yellow cell
    Icons,         // the overlay icons of foreground value Index (Icons)
};

struct TCellShows {
    TCellPicture What = TCellPicture::Nothing;
    uint16_t Index = 0;
    TOverlayIcons Icons;  // with CellPicture::Icons
};

// What `layer` shows for the plane value `value` (for the overlay: the
// cell's foreground value, 0 included). A tile value beyond the cells its
// tileset can draw shows its number; so does a background value without a
// picture, except 0 in a game that has unmasked tiles. An object with a
// sprite is its sprite (with ObjectDisplay::Sprites); otherwise below
// kIconObjectLimit it is the masked tile of its number when there is one
// (not with ObjectDisplay::Numbers), else the label of a marker the object
// table names (not with ObjectDisplay::Numbers), else its number. The overlay needs the
// game's TileInfo and a foreground plane.
TCellShows CellShows(const TLoadedGame& game, const TSceneGraphics& graphics, TCellLayer layer, uint16_t value,
                     TObjectDisplay objects = TObjectDisplay::Sprites);
