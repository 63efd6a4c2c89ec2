#include "scene/level_layers.h"

#include <algorithm>

#include "image/png_writer.h"
#include "image/spare_color.h"
#include "scene/layer_paste.h"
#include "scene/level_scene.h"
#include "scene/overlay_icons.h"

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

TBitmapPtr LoadSheet(const char* url, int32_t cell, const TColorTablePtr& palette) {
    TBitmapPtr sheet = LoadBitmapURL(Source(std::string(url)));
    if (!sheet) return nullptr;
    sheet->RearrangeTiles(cell, cell, 1);
    sheet->ApplyPalette(palette);
    return sheet;
}

void PasteTile(TBitmap& layer, const TBitmapPtr& tiles, uint16_t tile, int32_t x, int32_t y, TLayerIndex index) {
    if (tiles) PastePicture(layer, *tiles, 0, 16 * tile, 16, 16, x, y, index);
}

// A value as four hexadecimal digits filling its cell.
void PasteNumber(TBitmap& layer, const TBitmapPtr& digits, uint16_t v, int32_t x, int32_t y, TLayerIndex index) {
    if (!digits) return;
    PastePicture(layer, *digits, 0, 8 * (v & 15), 8, 8, x + 8, y + 8, index);
    PastePicture(layer, *digits, 0, 8 * ((v >> 4) & 15), 8, 8, x, y + 8, index);
    PastePicture(layer, *digits, 0, 8 * ((v >> 8) & 15), 8, 8, x + 8, y, index);
    PastePicture(layer, *digits, 0, 8 * ((v >> 12) & 15), 8, 8, x, y, index);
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
    TBitmapPtr icons = LoadSheet("incbin::collision.png", 16, palette);
    TBitmapPtr digits = LoadSheet("incbin::hexdigits.png", 8, palette);
    for (auto& layer : out.Layers) layer = CreateBitmap(16 * map.Width, 16 * map.Height, palette, index.Transparent);
    const bool overlay = game.TileInfo && icons && roles.PlaneOf(PlaneRole::Foreground) >= 0;
    out.Used[0] = true;
    out.Used[3] = overlay;

    for (int32_t y = 0; y < map.Height; ++y) {
        for (int32_t x = 0; x < map.Width; ++x) {
            const size_t at = static_cast<size_t>(y) * map.Width + x;
            const uint16_t b = RoleValue(map, roles, PlaneRole::Background, at);
            const uint16_t f = RoleValue(map, roles, PlaneRole::Foreground, at);
            const int32_t X = 16 * x, Y = 16 * y;
            // A background value without a tile picture shows its number,
            // as in the viewer.
            if (graphics.HasBackgroundTile(b)) PasteTile(*out.Layers[0], graphics.UnmaskedTiles, b, X, Y, index);
            else if (b != 0) PasteNumber(*out.Layers[0], digits, b, X, Y, index);
            if (f != 0) {
                PasteTile(*out.Layers[1], graphics.MaskedTiles, f, X, Y, index);
                out.Used[1] = true;
            }
            if (overlay) {
                const OverlayIcons side = OverlayIconsFor(*game.TileInfo, f);
                for (int icon : {side.top, side.right, side.bottom, side.left})
                    if (icon >= 0) PastePicture(*out.Layers[3], *icons, 0, 16 * icon, 16, 16, X, Y, index);
            }
        }
    }
    for (const TSceneObject& object : LevelObjects(map, graphics)) {
        const uint16_t o = object.Value;
        const int32_t X = 16 * object.X, Y = 16 * object.Y;
        const TObjectSprite* sprite = graphics.SpriteFor(o);
        if (sprite) {
            // An object with a sprite is that sprite, as in the viewer: no
            // icon or number under it.
            const TBitmap& picture = *sprite->Bitmap;
            PastePicture(*out.Layers[4], picture, 0, 0, picture.fWidth, picture.fHeight, X + object.DX, Y + object.DY,
                         index);
            out.Used[4] = true;
            continue;
        }
        out.Used[2] = true;
        if (o < kIconObjectLimit && o < graphics.MaskedCount)
            PasteTile(*out.Layers[2], graphics.MaskedTiles, o, X, Y, index);
        else
            PasteNumber(*out.Layers[2], digits, o, X, Y, index);
    }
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
