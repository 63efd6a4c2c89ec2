/*
 * Copies palette indices between bitmaps, leaving out transparent ones. PasteMapFor settles what
 * each source index becomes, PastePicture clips a rectangle and applies that map, and LayOver
 * merges two whole layers. Colours are not converted, so the bitmaps must already share a palette.
 */
#include "scene/layer_paste.h"

#include <algorithm>
#include <array>

// With Transparent 200 and Twin 17, an opaque 200 becomes 17, but a 200 whose own entry has alpha
// 0 is left out, as opacity is tested first.
TPasteMap PasteMapFor(const TBitmap& source, TLayerIndex index) {
    TPasteMap map;
    const TColorTable* table = source.FColorTable.get();
    const bool full = index.Transparent != index.Twin;
    for (size_t i = 0; i < map.To.size(); ++i) {
        const bool opaque = table && i < table->size() && ((*table)[i] >> 24) != 0;
        if (!full) map.To[i] = i < index.Transparent ? static_cast<int16_t>(i) : -1;
        else map.To[i] = !opaque ? -1 : i == index.Transparent ? index.Twin : static_cast<int16_t>(i);
    }
    return map;
}

void PastePicture(TBitmap& layer, const TBitmap& source, const TPasteMap& map, int32_t sx, int32_t sy, int32_t width,
                  int32_t height, int32_t dx, int32_t dy) {
    if (!layer.HasValidPixels() || !source.HasValidPixels()) return;
    const std::array<int16_t, 256>& to = map.To;
    // Clip the rectangle to the source, then to the layer.
    int32_t x0 = std::max({0, -sx, -dx}), y0 = std::max({0, -sy, -dy});
    // The ends are exclusive: a cell 16 wide at dx -5 gives its columns 5 to 15 to layer columns 0
    // to 10.
    const int32_t x1 = std::min({width, source.FWidth - sx, layer.FWidth - dx});
    const int32_t y1 = std::min({height, source.FHeight - sy, layer.FHeight - dy});
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* from = source.FPixels.data() + static_cast<size_t>(sy + y) * source.FWidth + sx;
        uint8_t* into = layer.FPixels.data() + static_cast<size_t>(dy + y) * layer.FWidth + dx;
        for (int32_t x = x0; x < x1; ++x)
            if (const int16_t v = to[from[x]]; v >= 0) into[x] = static_cast<uint8_t>(v);
    }
}

void PastePicture(TBitmap& layer, const TBitmap& source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                  int32_t dx, int32_t dy, TLayerIndex index) {
    if (!layer.HasValidPixels() || !source.HasValidPixels()) return;
    PastePicture(layer, source, PasteMapFor(source, index), sx, sy, width, height, dx, dy);
}

// Bitmaps of different sizes leave base unchanged; equal sizes let one offset name the same pixel
// in both.
void LayOver(TBitmap& base, const TBitmap& top, uint8_t transparent) {
    if (!base.HasValidPixels() || !top.HasValidPixels() || base.FWidth != top.FWidth || base.FHeight != top.FHeight)
        return;
    for (size_t i = 0; i < base.FPixels.size(); ++i)
        if (top.FPixels[i] != transparent) base.FPixels[i] = top.FPixels[i];
}
