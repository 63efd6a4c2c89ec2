#include "scene/level_layers.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "image/png_writer.h"
#include "platform/atomic_file.h"
#include "image/spare_color.h"
#include "scene/cell_sheets.h"
#include "scene/cell_shows.h"
#include "scene/layer_paste.h"
#include "scene/level_scene.h"
#include "scene/marker_cells.h"

namespace {
// The palette of the level images: the tile colours and a transparent
// index. With fewer than 256 colours that index is the entry after them;
// with 256 it is the entry the palette can best spare, its pixels drawn with
// the entry of (nearly) the same colour. Without an unmasked tileset the
// masked one gives the colours.
TColorTablePtr GrabPalette(const TSceneGraphics& graphics, TLayerIndex& index) {
    const TBitmapPtr& source = graphics.UnmaskedTiles ? graphics.UnmaskedTiles : graphics.MaskedTiles;
    const TColorTable empty;
    const TColorTable& colors = source && source->FColorTable ? *source->FColorTable : empty;
    if (colors.size() < 256) {
        index.Transparent = index.Twin = static_cast<uint8_t>(colors.size());
        auto table = std::make_shared<TColorTable>(colors);
        table->push_back(0);
        return table;
    }
    const TSpareEntry spare = FindSpareEntry(colors);
    index = {spare.Index, spare.Twin};
    auto table = std::make_shared<TColorTable>(colors.begin(), colors.begin() + 256);
    (*table)[spare.Index] = 0;
    return table;
}

// A sheet in the layers' palette: each of its colours mapped to the nearest
// entry, its transparent colour to the transparent index.
TBitmapPtr InPalette(const TBitmapPtr& sheet, const TColorTablePtr& palette) {
    if (!sheet) return nullptr;
    TBitmapPtr copy = sheet->Clone();
    copy->ApplyPalette(palette);
    return copy;
}

// The pictures a layer is pasted from, in the layers' palette, with what
// their indices become (worked out once per level, not per cell).
struct TPasteSources {
    TPasteSources(const TLoadedGame& game, const TSceneGraphics& graphics, TBitmapPtr icons, TBitmapPtr digits,
                  TLayerIndex index, TColorTablePtr palette)
        : Game(game),
          Graphics(graphics),
          Icons(std::move(icons)),
          Digits(std::move(digits)),
          Index(index),
          Palette(std::move(palette)) {
        auto mapFor = [&](const TBitmapPtr& b) { return b ? PasteMapFor(*b, index) : TPasteMap{}; };
        Unmasked = mapFor(graphics.UnmaskedTiles);
        Masked = mapFor(graphics.MaskedTiles);
        IconMap = mapFor(Icons);
        DigitMap = mapFor(Digits);
    }
    // A sprite's map: by its colour table, which the sprites of a game share.
    const TPasteMap& SpriteMap(const TBitmap& sprite) const {
        for (const auto& [table, map] : Sprites)
            if (table == sprite.FColorTable.get()) return map;
        return Sprites.emplace_back(sprite.FColorTable.get(), PasteMapFor(sprite, Index)).second;
    }
    // A marker's picture in the layers' palette with its map, made once per
    // label. A level holds a few dozen distinct labels at most.
    const std::pair<TBitmapPtr, TPasteMap>& LabelPicture(uint16_t o) const {
        const std::string label = Game.Sprites ? Game.Sprites->LabelOf(o) : std::string();
        auto it = Labels.find(label);
        if (it == Labels.end()) {
            TBitmapPtr picture = InPalette(MarkerPicture(label), Palette);
            TPasteMap map = PasteMapFor(*picture, Index);
            it = Labels.emplace(label, std::make_pair(std::move(picture), std::move(map))).first;
        }
        return it->second;
    }
    const TLoadedGame& Game;
    const TSceneGraphics& Graphics;
    TBitmapPtr Icons, Digits;
    TLayerIndex Index;
    TColorTablePtr Palette;
    TPasteMap Unmasked, Masked, IconMap, DigitMap;
    mutable std::vector<std::pair<const TColorTable*, TPasteMap>> Sprites;
    mutable std::map<std::string, std::pair<TBitmapPtr, TPasteMap>> Labels;
};

// A value as four hexadecimal digits filling its cell, as the viewer draws
// them: bits 12-15 top-left, 8-11 top-right, 4-7 bottom-left, 0-3
// bottom-right. Every pixel of a digit is copied (black on white).
void PasteNumber(TBitmap& layer, const TPasteSources& from, uint16_t v, int32_t x, int32_t y) {
    if (!from.Digits) return;
    const TPasteMap& map = from.DigitMap;
    PastePicture(layer, *from.Digits, map, 0, 8 * ((v >> 12) & 15), 8, 8, x, y);
    PastePicture(layer, *from.Digits, map, 0, 8 * ((v >> 8) & 15), 8, 8, x + 8, y);
    PastePicture(layer, *from.Digits, map, 0, 8 * ((v >> 4) & 15), 8, 8, x, y + 8);
    PastePicture(layer, *from.Digits, map, 0, 8 * (v & 15), 8, 8, x + 8, y + 8);
}

// Pastes what a cell shows (scene/cell_shows.h) into layer at (x, y), the
// cell's top-left corner; a sprite at its offset from there.
void PasteShown(TBitmap& layer, const TPasteSources& from, const TCellShows& shows, int32_t x, int32_t y) {
    const TSceneGraphics& graphics = from.Graphics;
    switch (shows.What) {
        case TCellPicture::Nothing: return;
        case TCellPicture::UnmaskedTile:
            PastePicture(layer, *graphics.UnmaskedTiles, from.Unmasked, 0, 16 * shows.Index, 16, 16, x, y);
            return;
        case TCellPicture::MaskedTile:
            PastePicture(layer, *graphics.MaskedTiles, from.Masked, 0, 16 * shows.Index, 16, 16, x, y);
            return;
        case TCellPicture::Sprite: {
            const TObjectSprite& sprite = *graphics.SpriteFor(shows.Index);
            const TBitmap& picture = *sprite.Bitmap;
            PastePicture(layer, picture, from.SpriteMap(picture), 0, 0, picture.FWidth, picture.FHeight, x + sprite.DX,
                         y + sprite.DY);
            return;
        }
        case TCellPicture::Number: PasteNumber(layer, from, shows.Index, x, y); return;
        case TCellPicture::Label: {
            const auto& [picture, map] = from.LabelPicture(shows.Index);
            PastePicture(layer, *picture, map, 0, 0, 16, 16, x, y);
            return;
        }
        case TCellPicture::Icons:
            if (!from.Icons) return;
            for (int icon : {shows.Icons.Top, shows.Icons.Right, shows.Icons.Left, shows.Icons.Bottom})
                if (icon >= 0) PastePicture(layer, *from.Icons, from.IconMap, 0, 16 * icon, 16, 16, x, y);
            return;
    }
}

// An object of the level and where its picture lies: pixel rows top to
// bottom (exclusive) of the whole image.
struct TPlacedObject {
    TCellShows Shows;
    int Layer = 2;  // 2 for icons, labels and numbers, 4 for sprites
    int32_t X = 0, Y = 0, Top = 0, Bottom = 0;
};

// The composed picture with markers shows every object the Tiled map shows
// as a tile: sprites, icons and markers' labels. A value nobody knows keeps
// its digits to the objects' own layer.
bool InComposed(const TPlacedObject& o) { return o.Shows.What != TCellPicture::Number; }

// What painting a level needs, made once per level: its palette, the icon
// sheets in it, the objects in row order with their rows, the layers used.
// The tilesets are pasted from the game's decoded sheets as they are.
struct TLevelPainter {
    TLevelPainter(const TLoadedGame& game, const TSceneGraphics& graphics, const TLevel& map)
        : Game(game), Map(map), Palette(GrabPalette(graphics, Index)), From{game,
                                                                            graphics,
                                                                            InPalette(CellSheets().Icons, Palette),
                                                                            InPalette(CellSheets().Digits, Palette),
                                                                            Index,
                                                                            Palette} {
        const TPlaneRoles& roles = graphics.Roles;
        Used[0] = true;
        Used[3] = From.Icons && CellShows(game, graphics, TCellLayer::Overlay, 0).What == TCellPicture::Icons;
        for (size_t at = 0; at < size_t{map.Width} * map.Height && !Used[1]; ++at)
            Used[1] =
                CellShows(game, graphics, TCellLayer::Foreground, RoleValue(map, roles, TPlaneRole::Foreground, at))
                    .What != TCellPicture::Nothing;
        for (const TSceneObject& object : LevelObjects(map, graphics)) {
            TPlacedObject placed{CellShows(game, graphics, TCellLayer::Objects, object.Value),
                                 2,
                                 16 * object.X,
                                 16 * object.Y,
                                 16 * object.Y,
                                 16 * object.Y + 16};
            if (placed.Shows.What == TCellPicture::Nothing) continue;
            if (placed.Shows.What == TCellPicture::Sprite) {
                // Objects' sprites go to layer 4, their icons and numbers to layer 2.
                const TObjectSprite& sprite = *graphics.SpriteFor(placed.Shows.Index);
                placed.Layer = 4;
                placed.Top = placed.Y + sprite.DY;
                placed.Bottom = placed.Top + sprite.Bitmap->FHeight;
            }
            Used[placed.Layer] = true;
            Objects.push_back(placed);
        }
    }

    // Paints the cell rows first .. first + rows - 1 into the layers given
    // (null for a layer not wanted), whose row 0 is the first cell row's top.
    // Several entries may be the same bitmap: the background, foreground and
    // sprites pasted in that order onto one picture are the composed image
    // (and the objects' icons and labels before the sprites, with markers).
    void PaintBand(int32_t first, int32_t rows, const std::array<TBitmap*, 5>& layers) const {
        const TSceneGraphics& graphics = From.Graphics;
        const TPlaneRoles& roles = graphics.Roles;
        auto paste = [&](int layer, const TCellShows& shows, int32_t x, int32_t y) {
            if (layers[layer] && shows.What != TCellPicture::Nothing) PasteShown(*layers[layer], From, shows, x, y);
        };
        const int32_t end = std::min<int32_t>(first + rows, Map.Height);
        for (int32_t y = first; y < end; ++y) {
            for (int32_t x = 0; x < Map.Width; ++x) {
                const size_t at = static_cast<size_t>(y) * Map.Width + x;
                const int32_t X = 16 * x, Y = 16 * (y - first);
                paste(0,
                      CellShows(Game, graphics, TCellLayer::Background,
                                RoleValue(Map, roles, TPlaneRole::Background, at)),
                      X, Y);
                const uint16_t f = RoleValue(Map, roles, TPlaneRole::Foreground, at);
                paste(1, CellShows(Game, graphics, TCellLayer::Foreground, f), X, Y);
                if (Used[3]) paste(3, CellShows(Game, graphics, TCellLayer::Overlay, f), X, Y);
            }
        }
        // The objects after every cell, in row order, so that a sprite
        // reaching into the next cells lies over them as in the viewer's
        // sprite pass; a sprite crossing the band's edges is pasted in every
        // band it reaches, clipped to it. The cells' icons, labels and
        // numbers first, the sprites over them: on the composed picture (the
        // objects' layer the same bitmap as the background) the markers lie
        // under every sprite, as in the viewer and the Tiled map.
        const int32_t top = 16 * first, bottom = 16 * (first + rows);
        const bool composed = layers[2] && layers[2] == layers[0];
        for (int pass : {2, 4})
            for (const TPlacedObject& object : Objects)
                if (object.Layer == pass && object.Bottom > top && object.Top < bottom &&
                    (!composed || InComposed(object)))
                    paste(object.Layer, object.Shows, object.X, object.Y - top);
    }

    const TLoadedGame& Game;
    const TLevel& Map;
    TLayerIndex Index;
    TColorTablePtr Palette;
    TPasteSources From;
    std::vector<TPlacedObject> Objects;
    std::array<bool, 5> Used{};
};

// One image file being written band by band.
struct TBandFile {
    TBandFile(const std::string& path, const TPngLayout& layout) : File(path), Png(File, layout) {}
    TStatus Finish() {
        if (const TStatus made = Png.Finish(); !made) {
            File.Abandon();
            return FileWriteFailure(File.Path(), made.error());
        }
        return File.Commit();
    }
    TAtomicFileWriter File;
    TPngRowWriter Png;
};
}  // namespace

TLevelLayers BuildLevelLayers(const TLoadedGame& game, const TSceneGraphics& graphics, const TLevel* level) {
    TLevelLayers out;
    if (!level || !HasWholePlanes(*level)) return out;
    const TLevelPainter painter(game, graphics, *level);
    out.Transparent = painter.Index.Transparent;
    out.Used = painter.Used;
    std::array<TBitmap*, 5> layers{};
    for (int l = 0; l < 5; ++l) {
        out.Layers[l] = CreateBitmap(16 * level->Width, 16 * level->Height, painter.Palette, out.Transparent);
        if (!out.Layers[l]) return TLevelLayers{};
        layers[l] = out.Layers[l].get();
    }
    painter.PaintBand(0, level->Height, layers);
    return out;
}

uint64_t LevelBandBytes(const TLevel& level, bool composed) {
    // The band's pictures and, per file, zlib's state (about 256 KB at its
    // default settings), the rows' batch and the writer's pending output.
    const uint64_t band = uint64_t{16} * level.Width * 16 * kLevelBandCells;
    const uint64_t perFile = (uint64_t{256} << 10) + (uint64_t{64} << 10) + (uint64_t{320} << 10);
    return composed ? band + perFile : 5 * (band + perFile);
}

TStatus SaveLevelImages(const TLoadedGame& game, const TSceneGraphics& graphics, const TLevel* level, int32_t number,
                        LevelImages images, const std::string& dir, TWriteReport& report) {
    if (!level || !HasWholePlanes(*level)) return TStatus::Fail("the level has no image");
    const TLevel& map = *level;
    const TLevelPainter painter(game, graphics, map);
    const int32_t width = 16 * map.Width;
    TPngLayout layout;
    layout.Width = static_cast<uint32_t>(width);
    layout.Height = static_cast<uint32_t>(16 * map.Height);
    layout.Palette = painter.Palette.get();
    layout.Transparency = true;

    // composed: one picture standing for layers 0, 1 and 4 (and 2 but the
    // digits of values nobody knows, with markers); otherwise one band
    // picture and one file per used layer.
    const bool composed = images != LevelImages::Layers;
    std::array<TBitmapPtr, 5> bands;
    std::array<std::unique_ptr<TBandFile>, 5> files;
    std::array<TBitmap*, 5> layers{};
    for (int l = 0; l < 5; ++l) {
        if (composed ? l != 0 : !painter.Used[l]) continue;
        bands[l] = CreateBitmap(width, 16 * kLevelBandCells, painter.Palette, painter.Index.Transparent);
        const std::string path = dir + (composed ? LevelFileName(number) : LevelPlaneFileName(number, l));
        if (!bands[l]) {
            report.Add(FileWriteFailure(path, "the level image is too large"));
            continue;
        }
        files[l] = std::make_unique<TBandFile>(path, layout);
        layers[l] = bands[l].get();
    }
    if (composed) layers[1] = layers[4] = layers[0];
    if (images == LevelImages::ComposedWithMarkers) layers[2] = layers[0];
    for (int32_t first = 0; first < map.Height; first += kLevelBandCells) {
        for (const TBitmapPtr& band : bands)
            if (band) std::fill(band->FPixels.begin(), band->FPixels.end(), painter.Index.Transparent);
        painter.PaintBand(first, kLevelBandCells, layers);
        const uint32_t rows = static_cast<uint32_t>(16 * std::min<int32_t>(kLevelBandCells, map.Height - first));
        for (int l = 0; l < 5; ++l)
            if (files[l]) files[l]->Png.AddRows(bands[l]->FPixels.data(), static_cast<size_t>(width), rows);
    }
    for (const auto& file : files)
        if (file) report.Add(file->Finish());
    return TStatus::Ok();
}
