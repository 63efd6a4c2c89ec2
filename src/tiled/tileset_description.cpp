#include "tiled/tileset_description.h"

#include <map>

#include "names/tiled_names.h"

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
    return d;
}
