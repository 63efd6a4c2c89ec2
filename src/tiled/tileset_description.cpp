#include "tiled/tileset_description.h"

#include <map>
#include <string>

#include "names/tiled_names.h"

TTilesetDescription DescribeTilesets(const TLoadedGame& game, const TSceneGraphics& graphics) {
    TTilesetDescription d;
    TTiledTilesets& sets = d.Sets;
    sets.Roles = graphics.Roles;
    sets.UnmaskedCount = UsableTileCount(graphics.UnmaskedTiles, graphics.UnmaskedCount);
    sets.MaskedCount = UsableTileCount(graphics.MaskedTiles, graphics.MaskedCount);

    // The objects' pictures first, one tile per key (the first object of a
    // key gives its picture), then the archive's sprites that no object
    // shows as the game holds them.
    struct Tile {
        TBitmapPtr Picture;
        std::string Image;
        std::vector<uint16_t> Users;
    };
    std::map<int32_t, Tile> tiles;
    for (size_t o = 0; o < graphics.Objects.size() && o <= UINT16_MAX; ++o) {
        const TObjectSprite* picture = graphics.SpriteFor(static_cast<uint16_t>(o));
        if (!picture || picture->Key < 0) continue;
        auto [at, fresh] = tiles.try_emplace(picture->Key);
        if (fresh)
            at->second = {picture->Bitmap, ObjectImageName(picture->Sprite, picture->Picture, picture->Mark), {}};
        at->second.Users.push_back(static_cast<uint16_t>(o));
    }
    if (game.Reader)
        for (int32_t i = 0; i < game.Reader->SpriteCount; ++i)
            if (!tiles.count(i)) tiles.try_emplace(i, Tile{game.Reader->GetSpriteBitmap(i), SpriteImageName(i), {}});

    for (const auto& [id, tile] : tiles) {
        if (!tile.Picture || tile.Picture->fWidth <= 0 || tile.Picture->fHeight <= 0) continue;
        sets.Sprites.push_back({id, tile.Image, tile.Picture->fWidth, tile.Picture->fHeight, tile.Users});
        d.SpritePictures.push_back(tile.Picture);
    }
    // Placements of the objects whose picture has a tile.
    for (size_t o = 0; o < graphics.Objects.size() && o <= UINT16_MAX; ++o) {
        const TObjectSprite* picture = graphics.SpriteFor(static_cast<uint16_t>(o));
        if (!picture || !sets.SpriteTile(picture->Key)) continue;
        if (d.Objects.size() <= o) d.Objects.resize(o + 1);
        d.Objects[o] = {picture->Key, picture->DX, picture->DY};
    }
    return d;
}
