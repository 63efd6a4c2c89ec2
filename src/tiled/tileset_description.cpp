#include "tiled/tileset_description.h"

#include <algorithm>
#include <map>
#include <set>

#include "names/tiled_names.h"
#include "scene/marker_cells.h"

TTilesetDescription DescribeTilesets(const TLoadedGame& game, const TSceneGraphics& graphics) {
    TTilesetDescription d;
    TTiledTilesets& sets = d.Sets;
    sets.Roles = graphics.Roles;
    sets.UnmaskedCount = UsableTileCount(graphics.UnmaskedTiles, graphics.UnmaskedCount);
    sets.MaskedCount = UsableTileCount(graphics.MaskedTiles, graphics.MaskedCount);

    // The objects' pictures first (the first object of a sprite gives it),
    // then the archive's sprites that no object shows.
    std::map<int32_t, std::vector<uint16_t>> users;
    std::map<int32_t, TBitmapPtr> pictures;
    for (size_t o = 0; o < graphics.Objects.size() && o <= UINT16_MAX; ++o) {
        const TObjectSprite* picture = graphics.SpriteFor(static_cast<uint16_t>(o));
        if (!picture || picture->Sprite < 0) continue;
        users[picture->Sprite].push_back(static_cast<uint16_t>(o));
        pictures.emplace(picture->Sprite, picture->Bitmap);
    }
    if (game.Reader)
        for (int32_t i = 0; i < game.Reader->SpriteCount; ++i)
            if (!pictures.count(i)) pictures.emplace(i, game.Reader->GetSpriteBitmap(i));

    for (const auto& [id, picture] : pictures) {
        if (!picture || picture->fWidth <= 0 || picture->fHeight <= 0) continue;
        auto u = users.find(id);
        sets.Sprites.push_back({id, SpriteImageName(id), picture->fWidth, picture->fHeight,
                                u == users.end() ? std::vector<uint16_t>{} : u->second});
        d.SpritePictures.push_back(picture);
    }
    // Placements of the objects whose sprite has a tile.
    for (size_t o = 0; o < graphics.Objects.size() && o <= UINT16_MAX; ++o) {
        const TObjectSprite* picture = graphics.SpriteFor(static_cast<uint16_t>(o));
        if (!picture || !sets.SpriteTile(picture->Sprite)) continue;
        if (d.Objects.size() <= o) d.Objects.resize(o + 1);
        d.Objects[o] = {picture->Sprite, picture->DX, picture->DY};
    }
    // Every label a value of the table can show, each once.
    d.Table = game.Sprites;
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
            d.MarkerPictures.push_back(MarkerPicture(label, tiles ? tiles->fColorTable.get() : nullptr));
        }
    }
    return d;
}
