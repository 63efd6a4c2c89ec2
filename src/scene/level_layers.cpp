#include "scene/level_layers.h"

#include <algorithm>

#include "image/png_writer.h"
#include "scene/level_scene.h"
#include "scene/overlay_icons.h"

namespace {
// The palette of the level images: the tile colours (at most 255) and one
// transparent entry after them. Without an unmasked tileset the masked one
// gives the colours.
TColorTablePtr GrabPalette(const TSceneGraphics& graphics, uint8_t& t) {
    const TBitmapPtr& source = graphics.UnmaskedTiles ? graphics.UnmaskedTiles : graphics.MaskedTiles;
    const TColorTable empty;
    const TColorTable& colors = source && source->fColorTable ? *source->fColorTable : empty;
    t = static_cast<uint8_t>(std::min<size_t>(255, colors.size()));
    auto table = std::make_shared<TColorTable>(colors.begin(), colors.begin() + t);
    table->push_back(0);
    return table;
}

TBitmapPtr LoadSheet(const char* url, int32_t cell, const TColorTablePtr& palette) {
    TBitmapPtr sheet = LoadBitmapURL(Source(std::string(url)));
    if (!sheet) return nullptr;
    sheet->RearrangeTiles(cell, cell, 1);
    sheet->ApplyPalette(palette);
    return sheet;
}

void PasteTile(TBitmap& layer, const TBitmapPtr& tiles, uint16_t tile, int32_t x, int32_t y, uint16_t limit) {
    if (tiles) layer.Paste(tiles, 0, 16 * tile, 16, 16, x, y, limit);
}
}  // namespace

TLevelLayers BuildLevelLayers(const TLoadedGame& game, const TSceneGraphics& graphics, const TGalaxyMap* level) {
    TLevelLayers out;
    if (!level || !HasWholePlanes(*level)) return out;
    const TGalaxyMap& map = *level;

    TColorTablePtr palette = GrabPalette(graphics, out.Transparent);
    const uint8_t t = out.Transparent;
    TBitmapPtr icons = LoadSheet("incbin::collision.png", 16, palette);
    TBitmapPtr digits = LoadSheet("incbin::hexdigits.png", 8, palette);
    for (auto& layer : out.Layers) layer = CreateBitmap(16 * map.Width, 16 * map.Height, palette, t);
    const bool overlay = game.TileInfo && icons;
    out.Used[0] = true;
    out.Used[3] = overlay;

    for (int32_t y = 0; y < map.Height; ++y) {
        for (int32_t x = 0; x < map.Width; ++x) {
            const size_t at = static_cast<size_t>(y) * map.Width + x;
            const uint16_t b = map.Planes[0][at], f = map.Planes[1][at];
            const int32_t X = 16 * x, Y = 16 * y;
            PasteTile(*out.Layers[0], graphics.UnmaskedTiles, b, X, Y, t);
            if (f != 0) {
                PasteTile(*out.Layers[1], graphics.MaskedTiles, f, X, Y, t);
                out.Used[1] = true;
            }
            if (overlay) {
                const OverlayIcons side = OverlayIconsFor(*game.TileInfo, f);
                for (int icon : {side.top, side.right, side.bottom, side.left})
                    if (icon >= 0) out.Layers[3]->Paste(icons, 0, 16 * icon, 16, 16, X, Y, t);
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
            out.Layers[4]->Paste(&picture, 0, 0, picture.fWidth, picture.fHeight, X + object.DX, Y + object.DY, t);
            out.Used[4] = true;
            continue;
        }
        out.Used[2] = true;
        if (o < kIconObjectLimit) {
            PasteTile(*out.Layers[2], graphics.MaskedTiles, o, X, Y, t);
        } else if (digits) {
            out.Layers[2]->Paste(digits, 0, 8 * (o & 15), 8, 8, X + 8, Y + 8, 256);
            out.Layers[2]->Paste(digits, 0, 8 * ((o >> 4) & 15), 8, 8, X, Y + 8, 256);
            out.Layers[2]->Paste(digits, 0, 8 * ((o >> 8) & 15), 8, 8, X + 8, Y, 256);
            out.Layers[2]->Paste(digits, 0, 8 * ((o >> 12) & 15), 8, 8, X, Y, 256);
        }
    }
    return out;
}

std::string LevelPlaneFileName(int32_t level, int layer) {
    return "Level " + std::to_string(level) + " Plane " + std::to_string(layer) + ".png";
}

std::string LevelFileName(int32_t level) { return "Level " + std::to_string(level) + ".png"; }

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
    TBitmap& image = *grab.Layers[0];
    for (int layer : {1, 4}) image.Paste(grab.Layers[layer], 0, 0, image.fWidth, image.fHeight, 0, 0, t);
    report.Add(SaveBitmapPNGFile(*grab.Layers[0], dir + LevelFileName(level), true));
}

void SaveLevelImages(TLevelLayers& grab, int32_t level, bool composed, const std::string& dir) {
    WriteReport report;
    SaveLevelImages(grab, level, composed, dir, report);
}
