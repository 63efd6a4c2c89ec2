/*
 * Derives tile counts, used sprites and object placements from a game's loaded graphics.
 */
#include "cli/tiled_tilesets.h"

#include <algorithm>
#include <map>

TTilesetDescription DescribeTilesets(const TSceneGraphics& graphics) {
    TTilesetDescription d;
    TTiledTilesets& sets = d.Sets;
    auto count = [](const TBitmapPtr& tiles, int32_t n) {
        // The bitmap holds one tile every 16 rows, so a count of 100 over a height of 1280 is cut
        // to 80.
        return tiles ? std::max(0, std::min(n, tiles->fHeight / 16)) : 0;
    };
    sets.Roles = graphics.Roles;
    sets.UnmaskedCount = count(graphics.UnmaskedTiles, graphics.UnmaskedCount);
    sets.MaskedCount = count(graphics.MaskedTiles, graphics.MaskedCount);
    std::map<int32_t, TTiledSprite> sprites;
    for (size_t o = 0; o < graphics.Objects.size() && o <= UINT16_MAX; ++o) {
        const TObjectSprite* picture = graphics.SpriteFor(static_cast<uint16_t>(o));
        if (!picture || picture->Sprite < 0 || !picture->Bitmap) continue;
        // Objects sharing a sprite share one entry: objects 5 and 9 on sprite 40 give one sprite
        // listing both.
        TTiledSprite& s = sprites[picture->Sprite];
        s.Id = picture->Sprite;
        s.Width = picture->Bitmap->fWidth;
        s.Height = picture->Bitmap->fHeight;
        s.Objects.push_back(static_cast<uint16_t>(o));
        // Numbers skipped in between keep the default placement, sprite -1.
        if (d.Objects.size() <= o) d.Objects.resize(o + 1);
        d.Objects[o] = {picture->Sprite, picture->DX, picture->DY};
    }
    // The map hands the sprites over in ascending order of their numbers.
    for (auto& [id, s] : sprites) sets.Sprites.push_back(std::move(s));
    return d;
}
