#include "app/viewer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <typeinfo>

#include "app/key_repeat.h"
#include "app/level_grab.h"
#include "app/object_sprites.h"
#include "app/virtual_draw.h"
#include "config/log.h"
#include "maps/level.h"
#include "pagefile/vswap.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/process.h"
#include "streams/memory_stream.h"

namespace {
constexpr int32_t kKeyHoldMs = 400;
constexpr uint32_t kIdleSleepMs = 50;

// An image of the tileset's 16x16 cells; a count beyond the bitmap's rows
// gives the cells the bitmap holds.
ImagePtr TilesetImage(const TBitmapPtr& tiles, int32_t count) {
    if (!tiles || count <= 0) return nullptr;
    const TBitmap& plain = *tiles;
    if (typeid(plain) == typeid(TBitmap) && tiles->HasValidPixels() && tiles->fWidth == 16) {
        // A plain single-column tileset: the colours of its first cells
        // straight from the table, as its pixmap would give them.
        const int cells = std::min<int32_t>(count, tiles->fHeight / 16);
        if (cells <= 0) return nullptr;
        std::array<uint32_t, 256> colors{};
        if (const TColorTable* table = tiles->fColorTable.get())
            std::copy_n(table->begin(), std::min<size_t>(256, table->size()), colors.begin());
        std::vector<uint32_t> argb(static_cast<size_t>(cells) * 256);
        const uint8_t* pixels = tiles->fPixels.data();
        for (size_t i = 0; i < argb.size(); ++i) argb[i] = colors[pixels[i]];
        return Image::CreateFromArgb(std::move(argb), 16, 16, cells);
    }
    PixmapPtr pixmap = tiles->ToPixmap(true);
    if (!pixmap) return nullptr;
    const int cells = std::min<int32_t>(count, pixmap->Height() / 16);
    return cells > 0 ? CreateImage(*pixmap, 16, 16, 0, cells) : nullptr;
}

// Archives up to this size are read into memory once the window is open.
constexpr int64_t kArchiveInMemoryLimit = int64_t{64} << 20;

// The tilesets are read one small chunk at a time, each with its own seeks;
// from a copy in memory (the same bytes) these cost no system calls.
void KeepArchiveInMemory(TEGAGraphReader& reader) {
    if (!reader.in || dynamic_cast<TMemoryStream*>(reader.in.get())) return;
    const int64_t size = reader.in->Size();
    if (size <= 0 || size > kArchiveInMemoryLimit) return;
    auto copy = std::make_shared<TMemoryStream>();
    copy->FBuffer.resize(static_cast<size_t>(size));
    const int64_t here = reader.in->Pos();
    reader.in->Seek(0);
    const bool whole = reader.in->Read(copy->FBuffer.data(), size) == size;
    reader.in->Seek(here);
    if (!whole) return;
    copy->FSize = static_cast<int32_t>(size);
    copy->Seek(here);
    reader.in = copy;
}

// The page-file fallback: the walls of VSWAP (or GFXTILES) become the tilesets.
void TryPageFile(TViewerState& state) {
    for (const char* stem : {"VSWAP", "GFXTILES"}) {
        std::string path = FindPathNoCase(state.MapDir + stem + state.Suffix);
        if (path.empty()) path = state.MapDir + stem + state.Suffix;
        if ((state.VSwap = LoadVSwap(path))) break;
    }
    if (!state.VSwap) return;
    TPageFileTilesets tiles = BuildPageFileTilesets(*state.VSwap, ReaderColors(state));
    state.UnmaskedTiles = tiles.UnmaskedTiles;
    state.UnmaskedCount = tiles.UnmaskedCount;
    state.MaskedTiles = tiles.MaskedTiles;
    state.MaskedCount = tiles.MaskedCount;
}

void LoadSpriteImages(TViewerState& state) {
    state.Sprites = LoadObjectSprites(state.SpriteIni.get(), state.SpriteSection);
    const TObjectSpriteInfo& table = *state.Sprites;
    const size_t entries = table.MaxObject >= 0 ? static_cast<size_t>(table.MaxObject) + 1 : 0;
    state.SpriteBitmaps.assign(entries, nullptr);
    state.SpriteImages.assign(entries, nullptr);
    if (!state.Reader) return;
    TEGAGraphReader& reader = *state.Reader;
    for (size_t o = 0; o < entries && o < table.SpriteNumbers.size(); ++o) {
        const int32_t s = table.SpriteNumbers[o];
        if (s < 0 || s >= reader.SpriteCount) continue;
        LogWriteLine("Loading sprite " + std::to_string(s) + " for object " + std::to_string(o));
        state.SpriteBitmaps[o] = reader.GetSpriteBitmap(s);
        if (!state.SpriteBitmaps[o]) continue;
        ImagePtr image = state.SpriteBitmaps[o]->ToImage(true);
        if (!image) continue;
        int32_t xoff = 0, yoff = 0;
        if (static_cast<size_t>(s) < reader.SpriteInfo.size()) {
            xoff = static_cast<int16_t>(reader.SpriteInfo[s].XOff) / 16;
            yoff = static_cast<int16_t>(reader.SpriteInfo[s].YOff) / 16;
        }
        const int32_t dx = o < table.SpriteXOffs.size() ? table.SpriteXOffs[o] : 0;
        const int32_t dy = o < table.SpriteYOffs.size() ? table.SpriteYOffs[o] : 0;
        image->SetHandle(static_cast<float>(-xoff - dx), static_cast<float>(-yoff - dy));
        state.SpriteImages[o] = image;
    }
}

int TopIcon(uint8_t side) {
    switch (side) {
        case 1: case 17: case 33: case 57: return 0;
        case 2: case 3: case 4: case 5: case 6: case 7: return side - 1;
        default: return -1;
    }
}

int BottomIcon(uint8_t side) {
    switch (side) {
        case 1: case 33: return 8;
        case 2: case 3: case 4: case 5: case 6: case 7: return side + 7;
        default: return -1;
    }
}

const Image* ObjectSprite(const TViewerState& state, uint16_t o) {
    if (o == 0 || !state.Sprites || o > state.Sprites->MaxObject || o >= state.SpriteImages.size()) return nullptr;
    return state.SpriteImages[o].get();
}

void DrawFrameOf(const Image* image, float x, float y, int frame) {
    if (image) DrawImageVirtual(*image, x, y, frame);
}

void DrawCell(const TViewerState& state, const TGalaxyMap& level, size_t at, float px, float py) {
    const uint16_t b = level.Planes[0][at], f = level.Planes[1][at], o = level.Planes[2][at];
    if (!state.HiddenLayers[0]) {
        if (b < state.UnmaskedCount) DrawFrameOf(state.TileImage.get(), px, py, b);
        else DrawHexNumber(state.HexImage.get(), px, py, b);
    }
    if (f > 0 && !state.HiddenLayers[1]) {
        if (f < state.MaskedCount) DrawFrameOf(state.MaskedImage.get(), px, py, f);
        else DrawHexNumber(state.HexImage.get(), px, py, f);
    }
    if (!state.HiddenLayers[2]) {
        if (state.ObjectMode == 0 && ObjectSprite(state, o)) {
            // drawn by the sprite pass
        } else if (o > 0 && o < kIconObjectLimit && state.ObjectMode != 2 && o < state.MaskedCount) {
            DrawFrameOf(state.MaskedImage.get(), px, py, o);
        } else if (o > 0) {
            DrawHexNumber(state.HexImage.get(), px, py, o);
        }
    }
    if (state.TileInfo && state.CollisionImage && !state.HiddenLayers[3]) {
        const OverlayIcons icons = OverlayIconsFor(*state.TileInfo, f);
        for (int icon : {icons.top, icons.right, icons.left, icons.bottom})
            if (icon >= 0) DrawImageVirtual(*state.CollisionImage, px, py, icon);
    }
}

bool LevelHasUsableOffset(const TMaphead& head, int32_t level) {
    const int32_t offset = head.LevelOffsets[level];
    return offset != 0 && offset != -1;
}
}  // namespace

std::vector<uint32_t> ReaderColors(const TViewerState& state) {
    std::vector<uint32_t> colors;
    if (state.Reader)
        for (int32_t c : state.Reader->Palette) colors.push_back(static_cast<uint32_t>(c));
    return colors;
}

OverlayIcons OverlayIconsFor(const TTileInfo& info, uint16_t f) {
    OverlayIcons icons;
    if (f < info.TopPlane.size()) icons.top = TopIcon(info.TopPlane[f]);
    if (f < info.RightPlane.size() && info.RightPlane[f] != 0) icons.right = 7;
    if (f < info.BottomPlane.size()) icons.bottom = BottomIcon(info.BottomPlane[f]);
    if (f < info.LeftPlane.size() && info.LeftPlane[f] != 0) icons.left = 15;
    return icons;
}

void SetDrawScale(TViewerState& state, int scale) {
    state.Scale = static_cast<uint8_t>(scale);
    SetVirtualResolution(state.ScreenWidth / scale, state.ScreenHeight / scale);
    const int32_t width = state.CurrentLevel ? state.CurrentLevel->Width : 0;
    const int32_t height = state.CurrentLevel ? state.CurrentLevel->Height : 0;
    state.ViewTilesW = std::min(state.ScreenWidth / (16 * scale), width);
    state.ViewTilesH = std::min(state.ScreenHeight / (16 * scale), height);
    state.MaxScrollY = std::max(height - state.ViewTilesH, 0);
    state.MaxScrollX = std::max(width - state.ViewTilesW, 0);
}

void LoadLevel(TViewerState& state) {
    TGalaxyMapPtr previous = state.CurrentLevel;
    if (state.LevelNumber >= 0 && state.LevelNumber < 100) {
        const auto level = static_cast<uint8_t>(state.LevelNumber);
        if (state.MapDict)
            state.CurrentLevel = LoadMapHuffman(Source(state.MapFile), state.Maphead, state.MapDict, level);
        else
            state.CurrentLevel = LoadMap(Source(state.MapFile), state.Maphead, level, !state.IsMapTemp);
    } else {
        state.CurrentLevel = nullptr;
    }
    if (!state.CurrentLevel) {
        state.CurrentLevel = previous;
        FlushAllKeys();
    }
    SetDrawScale(state, state.Scale);
}

void DrawHexNumber(const Image* image, float x, float y, uint16_t value) {
    if (!image) return;
    DrawImageVirtual(*image, x, y, (value >> 12) & 15);
    DrawImageVirtual(*image, x + 8, y, (value >> 8) & 15);
    DrawImageVirtual(*image, x, y + 8, (value >> 4) & 15);
    DrawImageVirtual(*image, x + 8, y + 8, value & 15);
}

bool BuildViewerImages(TViewerState& state) {
    LogBlankLine();
    LogWrite("Trying to read tile graphics... ");
    if (state.Reader) {
        KeepArchiveInMemory(*state.Reader);
        if (state.Reader->info) {
            state.UnmaskedCount = state.Reader->info->Tile16Count;
            state.MaskedCount = state.Reader->info->Tile16MCount;
        }
        state.UnmaskedTiles = state.Reader->GetTilesetBitmap(Tile16);
        state.MaskedTiles = state.Reader->GetTilesetBitmap(Tile16M);
    }
    if (!state.UnmaskedTiles || !state.MaskedTiles) TryPageFile(state);
    state.TileImage = TilesetImage(state.UnmaskedTiles, state.UnmaskedCount);
    state.MaskedImage = TilesetImage(state.MaskedTiles, state.MaskedCount);
    state.CollisionImage = LoadImageURL("incbin::collision.png", 16, 16, 0, 16);
    state.HexImage = LoadImageURL("incbin::hexdigits.png", 8, 8, 0, 16);
    if (!state.TileImage && !state.MaskedImage) {
        LogWriteLine("ERROR!");
        LogWriteLine("No tile graphics? Displaying maps without them is pointless. Goodbye!");
        Notify("ERROR: Couldn't load tile graphics!", false);
        return false;
    }
    LogWriteLine("done.");

    LogBlankLine();
    LogWriteLine("Preparing sprite display...");
    LogWriteLine("Sprite section = " + state.SpriteSection);
    LoadSpriteImages(state);

    state.HiddenLayers = {};
    state.ObjectMode = 0;
    Video().SetClearColor(128, 0, 128);
    return true;
}

void DrawViewerFrame(const TViewerState& state) {
    Video().Clear();
    if (!state.CurrentLevel) return;
    const TGalaxyMap& level = *state.CurrentLevel;
    const size_t cells = static_cast<size_t>(level.Width) * level.Height;
    for (const auto& plane : level.Planes)
        if (plane.size() < cells) return;
    const int32_t x1 = std::min<int32_t>(state.ScrollX + state.ViewTilesW, level.Width);
    const int32_t y1 = std::min<int32_t>(state.ScrollY + state.ViewTilesH, level.Height);
    for (int32_t y = std::max(state.ScrollY, 0); y < y1; ++y)
        for (int32_t x = std::max(state.ScrollX, 0); x < x1; ++x)
            DrawCell(state, level, static_cast<size_t>(y) * level.Width + x, 16.0f * (x - state.ScrollX),
                     16.0f * (y - state.ScrollY));
    if (state.ObjectMode != 0) return;
    const int32_t sy1 = std::min<int32_t>(state.ScrollY + state.ViewTilesH + 8, level.Height);
    const int32_t sx1 = std::min<int32_t>(state.ScrollX + state.ViewTilesW + 8, level.Width);
    for (int32_t y = std::max(0, state.ScrollY - 8); y < sy1; ++y)
        for (int32_t x = std::max(0, state.ScrollX - 8); x < sx1; ++x)
            if (const Image* sprite = ObjectSprite(state, level.Planes[2][static_cast<size_t>(y) * level.Width + x]))
                DrawImageVirtual(*sprite, 16.0f * (x - state.ScrollX), 16.0f * (y - state.ScrollY));
}

void ChangeLevel(TViewerState& state, int step) {
    if (!state.Maphead) return;
    const int32_t start = ((state.LevelNumber % 100) + 100) % 100;
    int32_t level = start;
    for (int i = 0; i < 100; ++i) {
        level = (level + (step < 0 ? 99 : 1)) % 100;
        if (LevelHasUsableOffset(*state.Maphead, level)) {
            state.LevelNumber = level;
            LoadLevel(state);
            return;
        }
    }
}

std::string LevelInfoText(const TViewerState& state) {
    std::string text = "Map " + std::to_string(state.LevelNumber);
    if (state.CurrentLevel) {
        const std::string& name = state.CurrentLevel->Name;
        size_t begin = 0, end = name.size();
        while (begin < end && static_cast<uint8_t>(name[begin]) <= ' ') ++begin;
        while (end > begin && static_cast<uint8_t>(name[end - 1]) <= ' ') --end;
        text += ":\t" + name.substr(begin, end - begin) + "\n\nMap size:\t" +
                std::to_string(state.CurrentLevel->Width) + " x " + std::to_string(state.CurrentLevel->Height);
    }
    return text;
}

bool ViewerIteration(TViewerState& state) {
    if (state.Redraw) {
        DrawViewerFrame(state);
        Video().Flip();
        state.Redraw = false;
    } else {
        SleepMs(kIdleSleepMs);
        // A minimised window may still be closed: stop waiting then.
        while (AppSuspended() && !AppCloseRequested()) {
            state.Redraw = true;
            SleepMs(kIdleSleepMs);
        }
    }

    bool changed = false;
    auto effect = [&](bool hit, auto&& action) {
        if (!hit) return;
        action();
        changed = true;
    };
    effect(KeyHitTimed(KEY_LEFT, kKeyHoldMs), [&] { --state.ScrollX; });
    effect(KeyHitTimed(KEY_RIGHT, kKeyHoldMs), [&] { ++state.ScrollX; });
    effect(KeyHitTimed(KEY_UP, kKeyHoldMs), [&] { --state.ScrollY; });
    effect(KeyHitTimed(KEY_DOWN, kKeyHoldMs), [&] { ++state.ScrollY; });
    for (int layer = 0; layer < 4; ++layer)
        effect(KeyHit(KEY_1 + layer), [&] { state.HiddenLayers[layer] = !state.HiddenLayers[layer]; });
    effect(KeyHitTimed(KEY_PAGEUP, kKeyHoldMs), [&] { ChangeLevel(state, -1); });
    effect(KeyHitTimed(KEY_PAGEDOWN, kKeyHoldMs), [&] { ChangeLevel(state, +1); });
    effect(KeyHit(KEY_F1), [&] {
        Notify(LevelInfoText(state), false);
        FlushAllKeys();
    });
    if (KeyHit(KEY_F2)) effect(true, [&] { GrabLevel(state, false); });
    else effect(KeyHit(KEY_F3), [&] { GrabLevel(state, true); });
    effect(KeyHit(KEY_F4), [&] { ExportGraphics(state); });
    for (int scale = 1; scale <= 4; ++scale)
        effect(KeyHit(KEY_F5 + scale - 1), [&] { SetDrawScale(state, scale); });
    effect(KeyHit(KEY_TAB), [&] { state.ObjectMode = (state.ObjectMode + 1) % 3; });
    if (changed) state.Redraw = true;

    state.ScrollX = std::max(state.ScrollX, 0);
    state.ScrollY = std::max(state.ScrollY, 0);
    state.ScrollX = std::min(state.ScrollX, state.MaxScrollX);
    state.ScrollY = std::min(state.ScrollY, state.MaxScrollY);

    if (AppCloseRequested()) return false;
    return !KeyHit(KEY_ESCAPE);
}

int RunViewer(TViewerState& state) {
    if (!Video().Open(state.ScreenWidth, state.ScreenHeight, state.ScreenDepth, state.ScreenHz)) {
        LogWriteLine("ERROR: Couldn't open the window!");
        Notify("ERROR: Couldn't open the window!", true);
        return 1;
    }
    LoadLevel(state);
    if (!BuildViewerImages(state)) return 0;
    while (ViewerIteration(state)) {
    }
    return 0;
}
