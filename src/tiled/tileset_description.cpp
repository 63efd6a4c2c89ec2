#include "tiled/tileset_description.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "names/tiled_names.h"
#include "scene/marker_cells.h"

TTilesetDescription DescribeTilesets(const TLoadedGame& game, const TSceneGraphics& graphics) {
    TTilesetDescription d;
    d.MapFile = game.MapFile;
    TTiledTilesets& sets = d.Sets;
    sets.Roles = graphics.Roles;
    sets.UnmaskedCount = UsableTileCount(graphics.UnmaskedTiles, graphics.UnmaskedCount);
    sets.MaskedCount = UsableTileCount(graphics.MaskedTiles, graphics.MaskedCount);

    // The objects' pictures first, one tile per key (the first object of a
    // key gives its picture), then the archive's sprites that no object
    // shows as the game holds them.
    struct TTile {
        TBitmapPtr Picture;
        std::string Image;
        std::vector<uint16_t> Users;
    };
    std::map<int32_t, TTile> tiles;
    for (size_t o = 0; o < graphics.Objects.size() && o <= UINT16_MAX; ++o) {
        const TObjectSprite* picture = graphics.SpriteFor(static_cast<uint16_t>(o));
        if (!picture || picture->Key < 0) continue;
        auto [at, fresh] = tiles.try_emplace(picture->Key);
        if (fresh)
            at->second = {picture->Bitmap, ObjectImageName(picture->Sprite, picture->Picture, picture->Mark), {}};
        at->second.Users.push_back(static_cast<uint16_t>(o));
    }
    if (game.Graphics)
        for (int32_t i = 0; i < game.Graphics->Layout().Sprites.Count; ++i)
            if (!tiles.count(i)) tiles.try_emplace(i, TTile{SpriteBitmap(*game.Graphics, i), SpriteImageName(i), {}});

    for (const auto& [id, tile] : tiles) {
        if (!tile.Picture || tile.Picture->FWidth <= 0 || tile.Picture->FHeight <= 0) continue;
        const std::string type = game.Sprites && !tile.Users.empty() ? game.Sprites->TypeOf(tile.Users.front()) : "";
        sets.Sprites.push_back({id, tile.Image, tile.Picture->FWidth, tile.Picture->FHeight, tile.Users, type});
        d.SpritePictures.push_back(tile.Picture);
    }
    // Placements of the objects whose picture has a tile.
    for (size_t o = 0; o < graphics.Objects.size() && o <= UINT16_MAX; ++o) {
        const TObjectSprite* picture = graphics.SpriteFor(static_cast<uint16_t>(o));
        if (!picture || !sets.SpriteTile(picture->Key)) continue;
        if (d.Objects.size() <= o) d.Objects.resize(o + 1);
        d.Objects[o] = {picture->Key, picture->DX, picture->DY};
    }
    // Every label a value of the table can show, each once.
    d.Table = game.Sprites;
    sets.ObjectTypes = game.Sprites != nullptr;
    if (game.Sprites) {
        const TObjectSpriteInfo& table = *game.Sprites;
        std::set<std::string> seen;
        // Values with a sprite tile show it, not a label.
        auto add = [&](uint16_t o) {
            if (const TObjectSprite* sprite = graphics.SpriteFor(o); sprite && sets.SpriteTile(sprite->Sprite)) return;
            const std::string label = table.LabelOf(o);
            if (!label.empty() && sets.Markers.size() < kMaxMarkerTiles && seen.insert(label).second)
                sets.Markers.push_back(label);
        };
        for (size_t o = 1; o < table.Names.size(); ++o) add(static_cast<uint16_t>(o));
        // A range's label is the same for all its values unless it shows a
        // field; then its first values give its labels (a label holds four
        // characters, so a few thousand values give every label there is).
        for (const TObjectRange& r : table.Ranges) {
            const uint32_t last = r.Label.find('{') == std::string::npos
                                      ? r.First
                                      : std::min<uint32_t>(r.Last, uint32_t{r.First} + kMaxMarkerTiles);
            for (uint32_t o = r.First; o <= last; ++o) add(static_cast<uint16_t>(o));
        }
        const TBitmapPtr& tiles = graphics.UnmaskedTiles ? graphics.UnmaskedTiles : graphics.MaskedTiles;
        for (const std::string& label : sets.Markers) {
            d.MarkerPictures.push_back(MarkerPicture(label, tiles ? tiles->FColorTable.get() : nullptr));
        }
    }
    return d;
}
