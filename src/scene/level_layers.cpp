#include "scene/level_layers.h"

#include <algorithm>

#include "image/png_writer.h"
#include "image/spare_color.h"
#include "scene/cell_sheets.h"
#include "scene/cell_shows.h"
#include "scene/layer_paste.h"
#include "scene/level_scene.h"

namespace {
// The palette of the level images: the tile colours and a transparent
// index. With fewer than 256 colours that index is the entry after them;
// with 256 it is the entry the palette can best spare, its pixels drawn with
// the entry of (nearly) the same colour. Without an unmasked tileset the
// masked one gives the colours.
TColorTablePtr GrabPalette(const TSceneGraphics& graphics, TLayerIndex& index) {
    const TBitmapPtr& source = graphics.UnmaskedTiles ? graphics.UnmaskedTiles : graphics.MaskedTiles;
    const TColorTable empty;
    const TColorTable& colors = source && source->fColorTable ? *source->fColorTable : empty;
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

// The pictures a layer is pasted from, in the layers' palette.
struct TPasteSources {
    const TSceneGraphics& Graphics;
    TBitmapPtr Icons, Digits;
    TLayerIndex Index;
};

// A value as four hexadecimal digits filling its cell, as the viewer draws
// them: bits 12-15 top-left, 8-11 top-right, 4-7 bottom-left, 0-3
// bottom-right. Every pixel of a digit is copied (black on white).
void PasteNumber(TBitmap& layer, const TPasteSources& from, uint16_t v, int32_t x, int32_t y) {
    if (!from.Digits) return;
    PastePicture(layer, *from.Digits, 0, 8 * ((v >> 12) & 15), 8, 8, x, y, from.Index);
    PastePicture(layer, *from.Digits, 0, 8 * ((v >> 8) & 15), 8, 8, x + 8, y, from.Index);
    PastePicture(layer, *from.Digits, 0, 8 * ((v >> 4) & 15), 8, 8, x, y + 8, from.Index);
    PastePicture(layer, *from.Digits, 0, 8 * (v & 15), 8, 8, x + 8, y + 8, from.Index);
}

// Pastes what a cell shows (scene/cell_shows.h) into layer at (x, y), the
// cell's top-left corner; a sprite at its offset from there.
void PasteShown(TBitmap& layer, const TPasteSources& from, const TCellShows& shows, int32_t x, int32_t y) {
    const TSceneGraphics& graphics = from.Graphics;
    switch (shows.What) {
        case CellPicture::Nothing: return;
        case CellPicture::UnmaskedTile:
            PastePicture(layer, *graphics.UnmaskedTiles, 0, 16 * shows.Index, 16, 16, x, y, from.Index);
            return;
        case CellPicture::MaskedTile:
            PastePicture(layer, *graphics.MaskedTiles, 0, 16 * shows.Index, 16, 16, x, y, from.Index);
            return;
        case CellPicture::Sprite: {
            const TObjectSprite& sprite = *graphics.SpriteFor(shows.Index);
            const TBitmap& picture = *sprite.Bitmap;
            PastePicture(layer, picture, 0, 0, picture.fWidth, picture.fHeight, x + sprite.DX, y + sprite.DY,
                         from.Index);
            return;
        }
        case CellPicture::Number: PasteNumber(layer, from, shows.Index, x, y); return;
        case CellPicture::Icons:
            if (!from.Icons) return;
            for (int icon : {shows.Icons.top, shows.Icons.right, shows.Icons.left, shows.Icons.bottom})
                if (icon >= 0) PastePicture(layer, *from.Icons, 0, 16 * icon, 16, 16, x, y, from.Index);
            return;
    }
}
}  // namespace

TLevelLayers BuildLevelLayers(const TLoadedGame& game, const TSceneGraphics& graphics, const TGalaxyMap* level) {
    TLevelLayers out;
    if (!level || !HasWholePlanes(*level)) return out;
    const TGalaxyMap& map = *level;
    const TPlaneRoles& roles = graphics.Roles;

    TLayerIndex index;
    TColorTablePtr palette = GrabPalette(graphics, index);
    out.Transparent = index.Transparent;
    const TPasteSources from{graphics, InPalette(CellSheets().Icons, palette), InPalette(CellSheets().Digits, palette),
                             index};
    for (auto& layer : out.Layers) layer = CreateBitmap(16 * map.Width, 16 * map.Height, palette, index.Transparent);
    out.Used[0] = true;
    out.Used[3] = from.Icons && CellShows(game, graphics, CellLayer::Overlay, 0).What == CellPicture::Icons;

    // Layer of each picture: objects' sprites go to layer 4, their icons and
    // numbers to layer 2.
    auto paste = [&](int layer, const TCellShows& shows, int32_t x, int32_t y) {
        if (shows.What == CellPicture::Nothing) return;
        if (layer == 2 && shows.What == CellPicture::Sprite) layer = 4;
        PasteShown(*out.Layers[layer], from, shows, x, y);
        if (layer != 3) out.Used[layer] = true;
    };
    for (int32_t y = 0; y < map.Height; ++y) {
        for (int32_t x = 0; x < map.Width; ++x) {
            const size_t at = static_cast<size_t>(y) * map.Width + x;
            const uint16_t b = RoleValue(map, roles, PlaneRole::Background, at);
            const uint16_t f = RoleValue(map, roles, PlaneRole::Foreground, at);
            const int32_t X = 16 * x, Y = 16 * y;
            paste(0, CellShows(game, graphics, CellLayer::Background, b), X, Y);
            paste(1, CellShows(game, graphics, CellLayer::Foreground, f), X, Y);
            if (out.Used[3]) paste(3, CellShows(game, graphics, CellLayer::Overlay, f), X, Y);
        }
    }
    // The objects after every cell, in row order, so that a sprite reaching
    // into the next cells lies over them as in the viewer's sprite pass.
    for (const TSceneObject& object : LevelObjects(map, graphics))
        paste(2, CellShows(game, graphics, CellLayer::Objects, object.Value), 16 * object.X, 16 * object.Y);
    return out;
}

void SaveLevelImages(TLevelLayers& grab, int32_t level, bool composed, const std::string& dir,
                     WriteReport& report) {
    if (!grab.Layers[0]) return;
    const uint8_t t = grab.Transparent;
    if (!composed) {
        for (int layer = 0; layer < 5; ++layer)
            if (grab.Used[layer])
                report.Add(SaveBitmapPNGFile(*grab.Layers[layer], dir + LevelPlaneFileName(level, layer), true));
        return;
    }
    for (int layer : {1, 4}) LayOver(*grab.Layers[0], *grab.Layers[layer], t);
    report.Add(SaveBitmapPNGFile(*grab.Layers[0], dir + LevelFileName(level), true));
}

void SaveLevelImages(TLevelLayers& grab, int32_t level, bool composed, const std::string& dir) {
    WriteReport report;
    SaveLevelImages(grab, level, composed, dir, report);
}
