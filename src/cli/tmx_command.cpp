// tmx: every chosen level as a Tiled map over tilesets written beside it.
#include <algorithm>
#include <cstdint>
#include <map>

#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/tiled_map.h"
#include "image/png_writer.h"
#include "platform/fs.h"

namespace {
// Tiles of a column tileset laid kTilesetColumns a row, the last row
// padded with `fill`.
TBitmapPtr TilesetGrid(const TBitmap& tiles, int32_t count, uint8_t fill) {
    const int32_t columns = std::min(count, kTilesetColumns);
    const int32_t rows = (count + columns - 1) / columns;
    TBitmapPtr grid = CreateBitmap(16 * columns, 16 * rows, tiles.fColorTable, fill);
    for (int32_t i = 0; i < count; ++i)
        grid->Paste(&tiles, 0, 16 * i, 16, 16, 16 * (i % columns), 16 * (i / columns), 256);
    return grid;
}

int32_t TileCount(const TBitmapPtr& tiles, int32_t count) {
    return tiles ? std::max(0, std::min(count, tiles->fHeight / 16)) : 0;
}

}  // namespace

// Writes the tilesets and their images into dir; the description the maps
// use. The report tells which files could not be written.
TTiledTilesets WriteTilesets(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir,
                             WriteReport& report) {
    TTiledTilesets sets;
    sets.Roles = graphics.Roles;
    sets.UnmaskedCount = TileCount(graphics.UnmaskedTiles, graphics.UnmaskedCount);
    sets.MaskedCount = TileCount(graphics.MaskedTiles, graphics.MaskedCount);
    auto tileset = [&](const TBitmapPtr& tiles, int32_t count, const std::string& tsx, bool masked) {
        if (count == 0) return;
        const std::string image = SplitPath(tsx).name + ".png";
        const uint8_t fill = masked && !tiles->fColorTable->empty()
                                 ? static_cast<uint8_t>(std::min<size_t>(255, tiles->fColorTable->size() - 1))
                                 : 0;
        report.Add(SaveBitmapPNGFile(*TilesetGrid(*tiles, count, fill), dir + image, masked));
        report.Add(WriteText(dir + tsx, TilesetTsx(SplitPath(tsx).name, image, count,
                                                 masked ? game.TileInfo.get() : nullptr)));
    };
    tileset(graphics.UnmaskedTiles, sets.UnmaskedCount, kUnmaskedTileset, false);
    tileset(graphics.MaskedTiles, sets.MaskedCount, kMaskedTileset, true);

    // Every sprite of the game, so that any of them can be placed; each tile
    // lists the objects the table shows with it. An object's picture is the
    // scene's (it may come from elsewhere than the archive, e.g. a page file).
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
    for (const auto& [id, sprite] : pictures) {
        if (!sprite || sprite->fWidth <= 0 || sprite->fHeight <= 0) continue;
        const std::string file = SpriteImageName(id);
        report.Add(SaveBitmapPNGFile(*sprite, dir + file, true));
        auto u = users.find(id);
        sets.Sprites.push_back({id, file, sprite->fWidth, sprite->fHeight,
                                u == users.end() ? std::vector<uint16_t>{} : u->second});
    }
    if (!sets.Sprites.empty()) report.Add(WriteText(dir + kSpriteTileset, SpriteTilesetTsx(sets.Sprites)));
    return sets;
}

int RunTmxCommand(TBatchRun& run) {
    bool failed = false;
    const std::vector<TDecodedLevel> levels = DecodeLevels(run, failed);
    WriteReport tilesets;
    const TTiledTilesets sets = WriteTilesets(run.Game, run.Graphics, run.Dir, tilesets);
    if (PrintUnwritten(run, tilesets, std::string(kProgram) + ": ")) {
        run.Err << kProgram << ": the tilesets could not be written into '" << run.Dir << "'\n";
        return 1;
    }
    auto write = [&](const TDecodedLevel& l, WriteReport& report) {
        report.Add(WriteText(run.Dir + LevelFileName(l.Number, TLevelFileKind::Tmx),
                             LevelTmx(*l.Map, sets, LevelObjects(*l.Map, run.Graphics, run.Game.Sprites.get()))));
    };
    if (!WriteLevels(run, levels, write)) failed = true;
    return failed ? 1 : 0;
}
