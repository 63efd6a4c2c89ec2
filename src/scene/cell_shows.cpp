/*
 * Picks the picture a cell shows, without drawing it. CellShows hands the value to one helper per
 * layer, which tests its conditions in order of preference and returns the first picture that
 * fits. PasteShown later dereferences the tileset or sprite chosen here with no test of its own,
 * so a picture may be returned only after its check.
 */
#include "scene/cell_shows.h"

namespace {
TCellShows Shows(CellPicture what, uint16_t index) { return {what, index, {}}; }

TCellShows Background(const TSceneGraphics& graphics, uint16_t b) {
    const int32_t drawable = UsableTileCount(graphics.UnmaskedTiles, graphics.UnmaskedCount);
    // An empty list counts every tile as pictured; in a filled one, values past its end count as
    // having no picture.
    const bool pictured = graphics.UnmaskedPictured.empty() ||
                          (b < graphics.UnmaskedPictured.size() && graphics.UnmaskedPictured[b]);
    if (b < drawable && pictured) return Shows(CellPicture::UnmaskedTile, b);
    // Value 0 without a picture is the empty cell of a game with tiles (a
    // page-file game's floor); without any unmasked tile it shows "0000".
    if (b != 0 || graphics.UnmaskedCount == 0) return Shows(CellPicture::Number, b);
    return {};
}

TCellShows Foreground(const TSceneGraphics& graphics, uint16_t f) {
    if (f == 0) return {};
    if (f < UsableTileCount(graphics.MaskedTiles, graphics.MaskedCount)) return Shows(CellPicture::MaskedTile, f);
    return Shows(CellPicture::Number, f);
}

TCellShows Object(const TLoadedGame& game, const TSceneGraphics& graphics, uint16_t o, ObjectDisplay display) {
    if (o == 0) return {};
    if (display == ObjectDisplay::Sprites && graphics.SpriteFor(o)) return Shows(CellPicture::Sprite, o);
    // Object 107 may become an icon; 108 goes on to the label test even when the masked tileset
    // has a cell 108.
    if (display != ObjectDisplay::Numbers && o < kIconObjectLimit &&
        o < UsableTileCount(graphics.MaskedTiles, graphics.MaskedCount))
        return Shows(CellPicture::MaskedTile, o);
    if (display != ObjectDisplay::Numbers && game.Sprites && !game.Sprites->LabelOf(o).empty())
        return Shows(CellPicture::Label, o);
    return Shows(CellPicture::Number, o);
}

TCellShows Overlay(const TLoadedGame& game, const TSceneGraphics& graphics, uint16_t f) {
    if (!game.TileInfo || graphics.Roles.PlaneOf(PlaneRole::Foreground) < 0) return {};
    // Value 0 gives Icons too: TLevelPainter probes with 0 to decide whether layer 3 is used, so
    // an early return as in Foreground would drop the overlay.
    return {CellPicture::Icons, f, OverlayIconsFor(*game.TileInfo, f)};
}
}  // namespace

TCellShows CellShows(const TLoadedGame& game, const TSceneGraphics& graphics, CellLayer layer, uint16_t value,
                     ObjectDisplay objects) {
    switch (layer) {
        case CellLayer::Background: return Background(graphics, value);
        case CellLayer::Foreground: return Foreground(graphics, value);
        case CellLayer::Objects: return Object(game, graphics, value, objects);
        case CellLayer::Overlay: return Overlay(game, graphics, value);
    }
    return {};
}
