#include "scene/scene_graphics.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <tuple>

#include "config/log.h"
#include "game/file_origins.h"
#include "graphics/export_all.h"
#include "pagefile/page_tiles.h"
#include "pagefile/vswap.h"
#include "platform/fs.h"
#include "scene/object_pictures.h"
#include "streams/memory_stream.h"

const char* const kNoTileGraphicsMessage = "ERROR: Couldn't load tile graphics!";

namespace {
// The page-file fallback: the walls of VSWAP (or GFXTILES) become the tilesets.
// It is read from the bytes the loader kept, never opened again. A game
// without a page file succeeds with none; a page file that ends before its
// pages fails with the reader's reason.
TStatus LoadPageFile(const TLoadedGame& game, TSceneGraphics& graphics) {
    const TStreamPtr bytes = OpenOrigin(game.PageFile);
    if (!bytes) return TStatus::Ok();
    graphics.VSwap = QUILL_TRY(LoadVSwap(TSource(*bytes, game.PageFile.Path)));
    graphics.VSwapPath = game.PageFile.Path;
    return TStatus::Ok();
}

TStatus TryPageFile(const TLoadedGame& game, TSceneGraphics& graphics) {
    QUILL_TRY(LoadPageFile(game, graphics));
    if (!graphics.VSwap) return TStatus::Ok();
    const TPageTileTable table = game.Roles.HasTileTable ? game.Roles.Tiles : DefaultPageTileTable(*graphics.VSwap);
    TPageFileTilesets tiles = BuildPageFileTilesets(*graphics.VSwap, ReaderColors(game), table);
    graphics.UnmaskedPictured = tiles.Pictured;
    graphics.UnmaskedTiles = tiles.UnmaskedTiles;
    graphics.UnmaskedCount = tiles.UnmaskedCount;
    graphics.MaskedTiles = tiles.MaskedTiles;
    graphics.MaskedCount = tiles.MaskedCount;
    return TStatus::Ok();
}

bool Drawable(const TBitmapPtr& bitmap) {
    return bitmap && bitmap->HasValidPixels() && bitmap->FWidth > 0 && bitmap->FHeight > 0;
}

// The page file's sprites, each shrunk to a cell as the walls are, drawn on
// the object's cell moved by the table's offsets; index 255 is transparent.
TStatus LoadPageFileSpritePictures(const TLoadedGame& game, TSceneGraphics& graphics) {
    if (!graphics.VSwap) QUILL_TRY(LoadPageFile(game, graphics));
    if (!graphics.VSwap) return TStatus::Ok();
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
    return TStatus::Ok();
}

void LoadArchiveSpritePictures(const TLoadedGame& game, TSceneGraphics& graphics) {
    if (!game.Graphics) return;
    const TGraphics& archive = *game.Graphics;
    const TChunkTable<TSpriteInfo>& sprites = archive.Layout().Sprites;
    const TObjectSpriteInfo& table = *game.Sprites;
    const size_t entries = graphics.Objects.size();
    // Each sprite is decoded once and its picture shared by every object
    // showing it: a table may give thousands of objects the same sprite.
    std::vector<TBitmapPtr> decoded(static_cast<size_t>(std::max(sprites.Count, 0)));
    std::vector<bool> tried(decoded.size(), false);
    for (size_t o = 0; o < entries && o < table.SpriteNumbers.size(); ++o) {
        const int32_t s = table.SpriteNumbers[o];
        if (s < 0 || s >= sprites.Count) continue;
        LogWriteLine("Loading sprite " + std::to_string(s) + " for object " + std::to_string(o));
        const auto k = static_cast<size_t>(s);
        if (!tried[k]) {
            tried[k] = true;
            decoded[k] = SpriteBitmap(archive, s);
            if (!Drawable(decoded[k])) decoded[k] = nullptr;
            ++graphics.DecodedSprites;
        }
        const TBitmapPtr& bitmap = decoded[k];
        if (!bitmap) continue;
        int32_t xoff = 0, yoff = 0;
        if (k < sprites.Entries.size()) {
            xoff = static_cast<int16_t>(sprites.Entries[k].XOff) / 16;
            yoff = static_cast<int16_t>(sprites.Entries[k].YOff) / 16;
        }
        const int32_t dx = o < table.SpriteXOffs.size() ? table.SpriteXOffs[o] : 0;
        const int32_t dy = o < table.SpriteYOffs.size() ? table.SpriteYOffs[o] : 0;
        graphics.Objects[o] = {s, bitmap, xoff + dx, yoff + dy};
    }
}

// The objects the table draws as archive pictures ("picture"), where no
// sprite is drawn: each picture decoded and shrunk to the map's scale once,
// its background colour left out, placed by the object's offsets (those of
// the picture's 64 x 64 frame).
void LoadArchivePictures(const TLoadedGame& game, TSceneGraphics& graphics) {
    if (!game.Graphics) return;
    const TGraphics& archive = *game.Graphics;
    const TObjectSpriteInfo& table = *game.Sprites;
    std::map<int32_t, std::optional<TShrunkPicture>> shrunk;
    for (size_t o = 0; o < graphics.Objects.size() && o < table.PictureNumbers.size(); ++o) {
        const int32_t p = table.PictureNumbers[o];
        if (p < 0 || p >= archive.Layout().Unmasked.Count || graphics.Objects[o].Bitmap) continue;
        auto [at, fresh] = shrunk.try_emplace(p);
        if (fresh) {
            const TBitmapPtr whole = UnmaskedBitmap(archive, p);
            if (Drawable(whole)) at->second = ShrinkPicture(*whole, table.PictureBackground, 0, 0);
            if (!at->second) LogWriteLine("Picture " + std::to_string(p) + " has nothing to draw.");
        }
        if (!at->second) continue;
        const int32_t dx = o < table.SpriteXOffs.size() ? table.SpriteXOffs[o] : 0;
        const int32_t dy = o < table.SpriteYOffs.size() ? table.SpriteYOffs[o] : 0;
        TObjectSprite& object = graphics.Objects[o];
        object = {-1, at->second->Bitmap, at->second->DX + dx, at->second->DY + dy};
        object.Picture = p;
    }
    if (!shrunk.empty()) LogWriteLine("Pictures for objects: " + std::to_string(shrunk.size()) + " read.");
}

// The facings the table marks ("mark"): each picture marked once per facing
// and place of the cell on it, the copy shared as the picture was.
void MarkFacings(const TLoadedGame& game, TSceneGraphics& graphics) {
    const TObjectSpriteInfo& table = *game.Sprites;
    // By picture, facing and the cell's corner on it; the picture kept alive
    // with its copy so that its address stays its own.
    std::map<std::tuple<const TBitmap*, int32_t, int32_t, int32_t>, std::pair<TBitmapPtr, TBitmapPtr>> made;
    for (size_t o = 0; o < graphics.Objects.size() && o < table.Marks.size(); ++o) {
        TObjectSprite& object = graphics.Objects[o];
        const int32_t facing = table.Marks[o];
        if (facing < 0 || !object.Bitmap) continue;
        auto [at, fresh] = made.try_emplace({object.Bitmap.get(), facing, object.DX, object.DY});
        if (fresh) at->second = {object.Bitmap, MarkFacing(*object.Bitmap, facing, -object.DX, -object.DY)};
        if (!at->second.second) continue;
        object.Bitmap = at->second.second;
        object.Mark = facing;
    }
}

// Each distinct picture's key: a sprite as the game holds it keeps its
// number; the others count on from past every sprite of the game.
void NumberPictures(const TLoadedGame& game, TSceneGraphics& graphics) {
    int32_t next = game.Graphics ? std::max(game.Graphics->Layout().Sprites.Count, 0) : 0;
    if (graphics.VSwap) next = std::max(next, graphics.VSwap->SoundStart - graphics.VSwap->SpriteStart);
    for (const TObjectSprite& object : graphics.Objects)
        if (object.Sprite >= 0 && object.Sprite < INT32_MAX) next = std::max(next, object.Sprite + 1);
    std::map<const TBitmap*, int32_t> keys;
    for (TObjectSprite& object : graphics.Objects) {
        if (!object.Bitmap) continue;
        if (object.Picture < 0 && object.Mark < 0) {
            object.Key = object.Sprite;
            continue;
        }
        auto [at, fresh] = keys.try_emplace(object.Bitmap.get(), next);
        if (fresh) ++next;
        object.Key = at->second;
    }
}

TStatus LoadObjectSpritePictures(const TLoadedGame& game, TSceneGraphics& graphics) {
    graphics.Objects.clear();
    if (!game.Sprites) return TStatus::Ok();
    const TObjectSpriteInfo& table = *game.Sprites;
    const size_t entries = table.MaxObject >= 0 ? static_cast<size_t>(table.MaxObject) + 1 : 0;
    graphics.Objects.assign(entries, TObjectSprite{});
    if (game.Roles.PageFileSprites) QUILL_TRY(LoadPageFileSpritePictures(game, graphics));
    else LoadArchiveSpritePictures(game, graphics);
    LoadArchivePictures(game, graphics);
    MarkFacings(game, graphics);
    NumberPictures(game, graphics);
    return TStatus::Ok();
}
}  // namespace

const TObjectSprite* TSceneGraphics::SpriteFor(uint16_t o) const {
    if (o == 0 || o >= Objects.size() || !Objects[o].Bitmap) return nullptr;
    return &Objects[o];
}

int32_t UsableTileCount(const TBitmapPtr& tiles, int32_t count) {
    if (!tiles || count <= 0 || !tiles->HasValidPixels() || tiles->FWidth < 16) return 0;
    return std::min(count, tiles->FHeight / 16);
}

TStatus LoadSceneGraphics(const TLoadedGame& game, TSceneGraphics& graphics) {
    graphics.Roles = game.Roles;
    LogBlankLine();
    LogWrite("Trying to read tile graphics... ");
    // An archive without its header or dictionary (one of illegal size,
    // say) knows no chunk: it has no tiles to give.
    if (game.Graphics && game.Graphics->Archive().Head() && game.Graphics->Archive().Dict()) {
        if (const TGraphicsInfo* info = game.Graphics->Info()) {
            graphics.UnmaskedCount = info->Tile16Count;
            graphics.MaskedCount = info->Tile16MCount;
        }
        graphics.UnmaskedTiles = TilesetBitmap(*game.Graphics, Tile16);
        graphics.MaskedTiles = TilesetBitmap(*game.Graphics, Tile16M);
    }
    if (!graphics.UnmaskedTiles || !graphics.MaskedTiles) QUILL_TRY(TryPageFile(game, graphics));
    if (UsableTileCount(graphics.UnmaskedTiles, graphics.UnmaskedCount) <= 0 &&
        UsableTileCount(graphics.MaskedTiles, graphics.MaskedCount) <= 0) {
        LogWriteLine("ERROR!");
        LogWriteLine("No tile graphics? Displaying maps without them is pointless. Goodbye!");
        return TStatus::Fail(kNoTileGraphicsMessage);
    }
    LogWriteLine("done.");

    LogBlankLine();
    LogWriteLine("Preparing sprite display...");
    LogWriteLine("Sprite section = " + game.SpriteSection);
    return LoadObjectSpritePictures(game, graphics);
}

void ExportGameGraphics(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir,
                        TWriteReport& report) {
    // The report holds every file that was not written and every chunk that gave none.
    if (game.Graphics) static_cast<void>(ExportAllGraphics(*game.Graphics, dir, report));
    if (graphics.VSwap) static_cast<void>(graphics.VSwap->Export(dir, ReaderColors(game), report));
}

void ExportGameGraphics(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir, TJobPool& pool,
                        TWriteReport& report) {
    if (game.Graphics) ExportAllGraphics(*game.Graphics, dir, pool, report);
    if (graphics.VSwap) static_cast<void>(graphics.VSwap->Export(dir, ReaderColors(game), report));
}

void ExportGameGraphics(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir) {
    TWriteReport report;
    ExportGameGraphics(game, graphics, dir, report);
}
