#include "app/level_grab.h"

#include <algorithm>

#include "app/object_sprites.h"
#include "app/viewer.h"
#include "image/png_writer.h"
#include "maps/level.h"
#include "pagefile/vswap.h"
#include "platform/dialogs.h"
#include "platform/video.h"

namespace {
// The palette of the level images: the tile colours (at most 255) and one
// transparent entry after them. Without an unmasked tileset the masked one
// gives the colours.
TColorTablePtr GrabPalette(const TViewerState& state, uint8_t& t) {
    const TBitmapPtr& source = state.UnmaskedTiles ? state.UnmaskedTiles : state.MaskedTiles;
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

TLevelLayers BuildLevelLayers(const TViewerState& state) {
    TLevelLayers out;
    if (!state.CurrentLevel) return out;
    const TGalaxyMap& level = *state.CurrentLevel;
    const size_t cells = static_cast<size_t>(level.Width) * level.Height;
    for (const auto& plane : level.Planes)
        if (plane.size() < cells) return out;

    TColorTablePtr palette = GrabPalette(state, out.Transparent);
    const uint8_t t = out.Transparent;
    TBitmapPtr icons = LoadSheet("incbin::collision.png", 16, palette);
    TBitmapPtr digits = LoadSheet("incbin::hexdigits.png", 8, palette);
    for (auto& layer : out.Layers) layer = CreateBitmap(16 * level.Width, 16 * level.Height, palette, t);
    const bool overlay = state.TileInfo && state.CollisionImage;
    out.Used[0] = true;
    out.Used[3] = overlay;

    const TObjectSpriteInfo* sprites = state.Sprites.get();
    for (int32_t y = 0; y < level.Height; ++y) {
        for (int32_t x = 0; x < level.Width; ++x) {
            const size_t at = static_cast<size_t>(y) * level.Width + x;
            const uint16_t b = level.Planes[0][at], f = level.Planes[1][at], o = level.Planes[2][at];
            const int32_t X = 16 * x, Y = 16 * y;
            PasteTile(*out.Layers[0], state.UnmaskedTiles, b, X, Y, t);
            if (f != 0) {
                PasteTile(*out.Layers[1], state.MaskedTiles, f, X, Y, t);
                out.Used[1] = true;
            }
            if (overlay && icons) {
                const OverlayIcons side = OverlayIconsFor(*state.TileInfo, f);
                for (int icon : {side.top, side.right, side.bottom, side.left})
                    if (icon >= 0) out.Layers[3]->Paste(icons, 0, 16 * icon, 16, 16, X, Y, t);
            }
            if (o == 0) continue;
            out.Used[2] = true;
            if (o < kIconObjectLimit) {
                PasteTile(*out.Layers[2], state.MaskedTiles, o, X, Y, t);
            } else if (digits) {
                out.Layers[2]->Paste(digits, 0, 8 * (o & 15), 8, 8, X + 8, Y + 8, 256);
                out.Layers[2]->Paste(digits, 0, 8 * ((o >> 4) & 15), 8, 8, X, Y + 8, 256);
                out.Layers[2]->Paste(digits, 0, 8 * ((o >> 8) & 15), 8, 8, X + 8, Y, 256);
                out.Layers[2]->Paste(digits, 0, 8 * ((o >> 12) & 15), 8, 8, X, Y, 256);
            }
            if (!sprites || o > sprites->MaxObject || o >= state.SpriteImages.size() || !state.SpriteImages[o] ||
                o >= state.SpriteBitmaps.size() || !state.SpriteBitmaps[o])
                continue;
            const TBitmap& sprite = *state.SpriteBitmaps[o];
            const Image& image = *state.SpriteImages[o];
            out.Layers[4]->Paste(&sprite, 0, 0, sprite.fWidth, sprite.fHeight,
                                 X - static_cast<int32_t>(image.HandleX()), Y - static_cast<int32_t>(image.HandleY()),
                                 t);
            out.Used[4] = true;
        }
    }
    return out;
}

std::string LevelPlaneFileName(int32_t level, int layer) {
    return "Level " + std::to_string(level) + " Plane " + std::to_string(layer) + ".png";
}

std::string LevelFileName(int32_t level) { return "Level " + std::to_string(level) + ".png"; }

void ShowNotice(TViewerState& state, const std::string& text) {
    const int scale = state.Scale;
    SetDrawScale(state, 1);
    Video().Clear();
    Video().DrawText(text, 0, 0);
    Video().Flip();
    SetDrawScale(state, scale);
}

void GrabLevel(TViewerState& state, bool composed) {
    ShowNotice(state, "Grabbing Level and saving to PNG. This may take a few seconds...");
    TLevelLayers grab = BuildLevelLayers(state);
    SaveLevelImages(grab, state.LevelNumber, composed, "");
}

void SaveLevelImages(TLevelLayers& grab, int32_t level, bool composed, const std::string& dir) {
    if (!grab.Layers[0]) return;
    const uint8_t t = grab.Transparent;
    if (!composed) {
        for (int layer = 0; layer < 5; ++layer)
            if (grab.Used[layer]) SaveBitmapPNG(grab.Layers[layer], dir + LevelPlaneFileName(level, layer), 1);
        return;
    }
    TBitmap& image = *grab.Layers[0];
    for (int layer : {1, 4}) image.Paste(grab.Layers[layer], 0, 0, image.fWidth, image.fHeight, 0, 0, t);
    SaveBitmapPNG(grab.Layers[0], dir + LevelFileName(level), 1);
}

void ExportGraphics(TViewerState& state) {
    const std::string dir = Dialogs().RequestDir("Where do you want to export the images?", "");
    if (dir.empty()) return;
    ShowNotice(state, "Exporting graphics. This may take a few seconds...");
    ExportGraphicsTo(state, dir);
}

void ExportGraphicsTo(TViewerState& state, const std::string& dir) {
    if (state.Reader) state.Reader->ExportAll(dir);
    if (state.VSwap) {
        state.VSwap->Export(dir, ReaderColors(state));
    }
}
