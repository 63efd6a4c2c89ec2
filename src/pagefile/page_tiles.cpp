/*
 * Turns a table of map values into a strip of 16 x 16 tiles stacked one below another, so that
 * tile v starts at pixel 256 v. HighestPicturedValue sizes the strip, PageOf and IsFloor decide
 * what a value shows, and CopyTile or FillFloor writes its pixels as palette indices. Sprites take
 * a separate path: PageFileSpriteTile shrinks a single page on request and shares nothing with the
 * strip.
 */
#include "pagefile/page_tiles.h"

#include <algorithm>

#include "platform/fs.h"

namespace {
constexpr int32_t kCell = 16;
constexpr int32_t kCellPixels = kCell * kCell;
constexpr int32_t kMaxValue = 65535;
constexpr uint8_t kTransparent = 255;

// The lower bound -1 keeps "none" apart from value 0; the upper one holds the strip to 65536
// tiles.
int32_t Clamped(int32_t v) { return std::clamp(v, -1, kMaxValue); }

// The page a value shows, or -1.
int32_t PageOf(const TPageTileTable& t, int32_t v) {
    for (const auto& [value, page] : t.Pages)
        if (value == v) return page;
    // With the default table, value 3 gives page 0 + 2 x (3 - 1) = 4. The product is taken in 64
    // bits, so a large step cannot overflow before the clamp.
    if (v >= t.WallFirst && v <= t.WallLast)
        return static_cast<int32_t>(
            std::clamp<int64_t>(t.WallFirstPage + int64_t{t.WallPageStep} * (v - t.WallFirst), -1, kMaxValue));
    return -1;
}

// A negative FloorFirst switches the whole range off, whatever FloorLast says; the marked value
// counts as floor even outside the range.
bool IsFloor(const TPageTileTable& t, int32_t v) {
    return (v >= t.FloorFirst && v <= t.FloorLast && t.FloorFirst >= 0) || (t.Marked >= 0 && v == t.Marked);
}

void CopyTile(TBitmap& tiles, int32_t tile, const TBitmap& small) {
    std::copy_n(small.FPixels.begin(), kCellPixels, tiles.FPixels.begin() + int64_t{kCellPixels} * tile);
}

void FillFloor(TBitmap& tiles, int32_t tile, const TPageTileTable& t, bool marked) {
    uint8_t* p = tiles.FPixels.data() + int64_t{kCellPixels} * tile;
    for (int32_t y = 0; y < kCell; ++y)
        for (int32_t x = 0; x < kCell; ++x) {
            const bool edge = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1;
            p[y * kCell + x] = marked && edge ? t.MarkColor : t.FloorColor;
        }
}
}  // namespace

TPageTileTable DefaultPageTileTable(const TVSwap& vswap) {
    TPageTileTable t;
    t.WallLast = vswap.SpriteStart / 2;
    return t;
}

int32_t HighestPicturedValue(const TPageTileTable& t) {
    int32_t high = 0;
    if (t.WallFirst <= t.WallLast) high = std::max(high, Clamped(t.WallLast));
    for (const auto& entry : t.Pages) high = std::max<int32_t>(high, entry.first);
    if (t.FloorFirst >= 0 && t.FloorFirst <= t.FloorLast) high = std::max(high, Clamped(t.FloorLast));
    high = std::max(high, Clamped(t.Marked));
    return high;
}

TPageFileTilesets BuildPageFileTilesets(const TVSwap& vswap, const std::vector<uint32_t>& palette,
                                        const TPageTileTable& table) {
    TPageFileTilesets out;
    auto colors = std::make_shared<TColorTable>(palette);
    // The masked copy below takes exactly the first 256 entries, so there must be at least that
    // many.
    if (colors->size() < 256) colors->resize(256, 0);
    const int32_t count = HighestPicturedValue(table) + 1;
    out.UnmaskedCount = count;
    out.UnmaskedTiles = CreateBitmap(kCell, kCell * count, colors, 0);
    out.Pictured.assign(static_cast<size_t>(count), false);
    auto none = std::make_shared<TColorTable>();
    // Tile 0 is the empty value and stays blank.
    for (int32_t v = 1; v < count; ++v) {
        const int32_t page = PageOf(table, v);
        // A page at or past SpriteStart is no wall, so its value may still be drawn as floor; a
        // wall page without bytes leaves its value blank instead.
        if (page >= 0 && page < vswap.SpriteStart) {
            if (!vswap.HasPage(page)) continue;
            TBitmapPtr small = ResizeBitmap(vswap.GetWallBitmap(page, none), kCell, kCell);
            if (!small) continue;
            CopyTile(*out.UnmaskedTiles, v, *small);
            out.Pictured[static_cast<size_t>(v)] = true;
        } else if (IsFloor(table, v)) {
            FillFloor(*out.UnmaskedTiles, v, table, v == table.Marked);
            out.Pictured[static_cast<size_t>(v)] = true;
        }
    }
    // A copy, because the wall tiles share `colors`, where index 255 must stay an ordinary colour.
    auto maskedColors = std::make_shared<TColorTable>(colors->begin(), colors->begin() + 256);
    (*maskedColors)[kTransparent] &= 0x00FFFFFF;
    out.MaskedCount = 1;
    out.MaskedTiles = CreateBitmap(kCell, kCell, maskedColors, kTransparent);
    return out;
}

TPageFileTilesets BuildPageFileTilesets(const TVSwap& vswap, const std::vector<uint32_t>& palette) {
    return BuildPageFileTilesets(vswap, palette, DefaultPageTileTable(vswap));
}

TBitmapPtr PageFileSpriteTile(const TVSwap& vswap, int32_t sprite, const TColorTablePtr& colors) {
    if (sprite < 0) return nullptr;
    // Summed in 64 bits, so a huge sprite number fails the range test instead of wrapping round to
    // a valid page.
    const int64_t page = int64_t{vswap.SpriteStart} + sprite;
    if (page >= vswap.SoundStart || page >= vswap.ChunksTotal || !vswap.HasPage(static_cast<int>(page))) return nullptr;
    TBitmapPtr whole = vswap.GetSpriteBitmap(static_cast<int>(page), colors);
    if (std::all_of(whole->FPixels.begin(), whole->FPixels.end(), [](uint8_t p) { return p == kTransparent; }))
        return nullptr;
    return ResizeBitmap(whole, kCell, kCell);
}
