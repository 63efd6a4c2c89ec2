#include "scene/scene_graphics.h"

#include <algorithm>

#include "config/log.h"
#include "graphics/archive_in_memory.h"
#include "game/file_origins.h"
#include "pagefile/page_tiles.h"
#include "pagefile/vswap.h"
#include "platform/fs.h"
#include "streams/memory_stream.h"

const char* const kNoTileGraphicsMessage = "ERROR: Couldn't load tile graphics!";

namespace {
// The page-file fallback: the walls of VSWAP (or GFXTILES) become the tilesets.
// It is read from the bytes the loader kept, never opened again.
void LoadPageFile(const TLoadedGame& game, TSceneGraphics& graphics) {
    const StreamPtr bytes = OpenOrigin(game.PageFile);
    if (!bytes) return;
    graphics.VSwap = LoadVSwap(Source(*bytes, game.PageFile.Path));
    if (graphics.VSwap) graphics.VSwapPath = game.PageFile.Path;
}

void TryPageFile(const TLoadedGame& game, TSceneGraphics& graphics) {
    LoadPageFile(game, graphics);
    if (!graphics.VSwap) return;
    const TPageTileTable table =
        game.Roles.HasTileTable ? game.Roles.Tiles : DefaultPageTileTable(*graphics.VSwap);
    TPageFileTilesets tiles = BuildPageFileTilesets(*graphics.VSwap, ReaderColors(game), table);
    graphics.UnmaskedPictured = tiles.Pictured;
    graphics.UnmaskedTiles = tiles.UnmaskedTiles;
    graphics.UnmaskedCount = tiles.UnmaskedCount;
    graphics.MaskedTiles = tiles.MaskedTiles;
    graphics.MaskedCount = tiles.MaskedCount;
}

bool Drawable(const TBitmapPtr& bitmap) {
    return bitmap && bitmap->HasValidPixels() && bitmap->fWidth > 0 && bitmap->fHeight > 0;
}

// The page file's sprites, each shrunk to a cell as the walls are, drawn on
// the object's cell moved by the table's offsets; index 255 is transparent.
void LoadPageFileSpritePictures(const TLoadedGame& game, TSceneGraphics& graphics) {
    if (!graphics.VSwap) LoadPageFile(game, graphics);
    if (!graphics.VSwap) return;
    const TVSwap& vswap = *graphics.VSwap;
    const TObjectSpriteInfo& table = *game.Sprites;
    auto colors = std::make_shared<TColorTable>(ReaderColors(game));
    colors->resize(256, 0);
    (*colors)[255] &= 0x00FFFFFF;
    std::vector<TBitmapPtr> decoded(static_cast<size_t>(std::max(vswap.SoundStart - vswap.SpriteStart, 0)));
    std::vector<bool> tried(decoded.size(), false);
    for (size_t o = 0; o < graphics.Objects.size() && o < table.SpriteNumbers.size(); ++o) {
        const int32_t s = table.SpriteNumbers[o];
        if (s < 0 || static_cast<size_t>(s) >= decoded.size()) continue;
        const auto k = static_cast<size_t>(s);
        if (!tried[k]) {
            tried[k] = true;
            decoded[k] = PageFileSpriteTile(vswap, s, colors);
            ++graphics.DecodedSprites;
        }
        if (!decoded[k]) continue;
        const int32_t dx = o < table.SpriteXOffs.size() ? table.SpriteXOffs[o] : 0;
        const int32_t dy = o < table.SpriteYOffs.size() ? table.SpriteYOffs[o] : 0;
        graphics.Objects[o] = {s, decoded[k], dx, dy};
    }
    LogWriteLine("Sprites from the page file: " + std::to_string(graphics.DecodedSprites) + " read.");
}

void LoadObjectSpritePictures(const TLoadedGame& game, TSceneGraphics& graphics) {
    graphics.Objects.clear();
    if (!game.Sprites) return;
    const TObjectSpriteInfo& table = *game.Sprites;
    const size_t entries = table.MaxObject >= 0 ? static_cast<size_t>(table.MaxObject) + 1 : 0;
    graphics.Objects.assign(entries, TObjectSprite{});
    if (game.Roles.PageFileSprites) {
        LoadPageFileSpritePictures(game, graphics);
        return;
    }
    if (!game.Reader) return;
    TEGAGraphReader& reader = *game.Reader;
    // Each sprite is decoded once and its picture shared by every object
    // showing it: a table may give thousands of objects the same sprite.
    std::vector<TBitmapPtr> decoded(static_cast<size_t>(std::max(reader.SpriteCount, 0)));
    std::vector<bool> tried(decoded.size(), false);
    for (size_t o = 0; o < entries && o < table.SpriteNumbers.size(); ++o) {
        const int32_t s = table.SpriteNumbers[o];
        if (s < 0 || s >= reader.SpriteCount) continue;
        LogWriteLine("Loading sprite " + std::to_string(s) + " for object " + std::to_string(o));
        const auto k = static_cast<size_t>(s);
        if (!tried[k]) {
            tried[k] = true;
            decoded[k] = reader.GetSpriteBitmap(s);
            if (!Drawable(decoded[k])) decoded[k] = nullptr;
            ++graphics.DecodedSprites;
        }
        const TBitmapPtr& bitmap = decoded[k];
        if (!bitmap) continue;
        int32_t xoff = 0, yoff = 0;
        if (static_cast<size_t>(s) < reader.SpriteInfo.size()) {
            xoff = static_cast<int16_t>(reader.SpriteInfo[s].XOff) / 16;
            yoff = static_cast<int16_t>(reader.SpriteInfo[s].YOff) / 16;
        }
        const int32_t dx = o < table.SpriteXOffs.size() ? table.SpriteXOffs[o] : 0;
        const int32_t dy = o < table.SpriteYOffs.size() ? table.SpriteYOffs[o] : 0;
        graphics.Objects[o] = {s, bitmap, xoff + dx, yoff + dy};
    }
}
}  // namespace

const TObjectSprite* TSceneGraphics::SpriteFor(uint16_t o) const {
    if (o == 0 || o >= Objects.size() || !Objects[o].Bitmap) return nullptr;
    return &Objects[o];
}

int32_t UsableTileCount(const TBitmapPtr& tiles, int32_t count) {
    if (!tiles || count <= 0 || !tiles->HasValidPixels() || tiles->fWidth < 16) return 0;
    return std::min(count, tiles->fHeight / 16);
}

bool LoadSceneGraphics(const TLoadedGame& game, TSceneGraphics& graphics) {
    graphics.Roles = game.Roles;
    LogBlankLine();
    LogWrite("Trying to read tile graphics... ");
    // A reader without its header or dictionary (one of illegal size, say)
    // knows no chunk: it has no tiles to give.
    if (game.Reader && game.Reader->head && game.Reader->dict) {
        KeepArchiveInMemory(game.Reader->in);
        if (game.Reader->info) {
            graphics.UnmaskedCount = game.Reader->info->Tile16Count;
            graphics.MaskedCount = game.Reader->info->Tile16MCount;
        }
        graphics.UnmaskedTiles = game.Reader->GetTilesetBitmap(Tile16);
        graphics.MaskedTiles = game.Reader->GetTilesetBitmap(Tile16M);
    }
    if (!graphics.UnmaskedTiles || !graphics.MaskedTiles) TryPageFile(game, graphics);
    if (UsableTileCount(graphics.UnmaskedTiles, graphics.UnmaskedCount) <= 0 &&
        UsableTileCount(graphics.MaskedTiles, graphics.MaskedCount) <= 0) {
        LogWriteLine("ERROR!");
        LogWriteLine("No tile graphics? Displaying maps without them is pointless. Goodbye!");
        return false;
    }
    LogWriteLine("done.");

    LogBlankLine();
    LogWriteLine("Preparing sprite display...");
    LogWriteLine("Sprite section = " + game.SpriteSection);
    LoadObjectSpritePictures(game, graphics);
    return true;
}

void ExportGameGraphics(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir,
                        WriteReport& report) {
    // The report holds every file that was not written and every chunk that gave none.
    if (game.Reader) static_cast<void>(game.Reader->ExportAll(dir, report));
    if (graphics.VSwap) static_cast<void>(graphics.VSwap->Export(dir, ReaderColors(game), report));
}

void ExportGameGraphics(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir,
                        TJobPool& pool, WriteReport& report) {
    if (game.Reader) game.Reader->ExportAll(dir, pool, report);
    if (graphics.VSwap) static_cast<void>(graphics.VSwap->Export(dir, ReaderColors(game), report));
}

void ExportGameGraphics(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir) {
    WriteReport report;
    ExportGameGraphics(game, graphics, dir, report);
}
