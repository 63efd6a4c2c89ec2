/*
 * Picks the picture for one cell of one level layer, without drawing it. CellShows passes the
 * value to its layer's rule; the tile and object rules try their preferred picture first and fall
 * back to the number or to nothing. A tile is chosen only below its tileset's usable count, so the
 * level painter can turn the index straight into a sheet row.
 */
#include "scene/cell_shows.h"

namespace {
TCellShows Shows(TCellPicture what, uint16_t index) { return {what, index, {}}; }

TCellShows Background(const TSceneGraphics& graphics, uint16_t b) {
    const int32_t drawable = UsableTileCount(graphics.UnmaskedTiles, graphics.UnmaskedCount);
    // An empty list counts every tile as pictured; otherwise a value past its end has no picture.
    const bool pictured =
        graphics.UnmaskedPictured.empty() || (b < graphics.UnmaskedPictured.size() && graphics.UnmaskedPictured[b]);
    if (b < drawable && pictured) return Shows(TCellPicture::UnmaskedTile, b);
    // Value 0 without a picture is the empty cell of a game with tiles (a
    // page-file game's floor); without any unmasked tile it shows "0000".
    if (b != 0 || graphics.UnmaskedCount == 0) return Shows(TCellPicture::Number, b);
    return {};
}

TCellShows Foreground(const TSceneGraphics& graphics, uint16_t f) {
    if (f == 0) return {};
    if (f < UsableTileCount(graphics.MaskedTiles, graphics.MaskedCount)) return Shows(TCellPicture::MaskedTile, f);
    return Shows(TCellPicture::Number, f);
}

// Object 107 can still take its masked tile; 108 goes on to its label or number.
TCellShows Object(const TLoadedGame& game, const TSceneGraphics& graphics, uint16_t o, TObjectDisplay display) {
    if (o == 0) return {};
    if (display == TObjectDisplay::Sprites && graphics.SpriteFor(o)) return Shows(TCellPicture::Sprite, o);
    if (display != TObjectDisplay::Numbers && o < kIconObjectLimit &&
        o < UsableTileCount(graphics.MaskedTiles, graphics.MaskedCount))
        return Shows(TCellPicture::MaskedTile, o);
    if (display != TObjectDisplay::Numbers && game.Sprites && !game.Sprites->LabelOf(o).empty())
        return Shows(TCellPicture::Label, o);
    return Shows(TCellPicture::Number, o);
}

// Value 0 is not skipped: whether the result is Icons does not depend on f, and the level painter
// asks with 0 to learn whether the layer is used.
TCellShows Overlay(const TLoadedGame& game, const TSceneGraphics& graphics, uint16_t f) {
    if (!game.TileInfo || graphics.Roles.PlaneOf(TPlaneRole::Foreground) < 0) return {};
    return {TCellPicture::Icons, f, OverlayIconsFor(*game.TileInfo, f)};
}
}  // namespace

TCellShows CellShows(const TLoadedGame& game, const TSceneGraphics& graphics, TCellLayer layer, uint16_t value,
                     TObjectDisplay objects) {
    switch (layer) {
        case TCellLayer::Background: return Background(graphics, value);
        case TCellLayer::Foreground: return Foreground(graphics, value);
        case TCellLayer::Objects: return Object(game, graphics, value, objects);
        case TCellLayer::Overlay: return Overlay(game, graphics, value);
    }
    return {};
}
