// Pasting pictures into the level layers. The layers share one palette in
// which one index, the transparent one, means "nothing here"; with a full
// 256-colour palette that index is an entry the palette can spare (see
// image/spare_color.h), and pixels of that colour are written with the entry
// standing in for it.
#pragma once

#include <array>
#include <cstdint>

#include "image/bitmap.h"

struct TLayerIndex {
    uint8_t Transparent = 0;  // the layers' transparent index
    uint8_t Twin = 0;         // written for a picture's pixel of that index
};

// Copies the rectangle (sx, sy, width, height) of source to (dx, dy) of
// layer, clipped to both. The pictures' indices are the layer palette's.
// Below 256 colours (Transparent == Twin, the entry after the colours) only
// indices below Transparent are copied, so the masks' own transparent
// entries beyond the colours stay out. With 256 colours the pixels whose
// entry in the source's own table is transparent (alpha 0, as the page
// file's sprite fill 255 and the icon sheets' background) are left out, and
// a pixel of index Transparent is written as Twin.
void PastePicture(TBitmap& layer, const TBitmap& source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                  int32_t dx, int32_t dy, TLayerIndex index);

// What each index of a source picture becomes in the layer, -1 for a pixel
// left out: the rule above, worked out once for a picture (it depends only
// on the picture's colour table and the layer's indices), so that pasting
// many cells from one sheet does not work it out per cell.
struct TPasteMap {
    std::array<int16_t, 256> To{};
};
TPasteMap PasteMapFor(const TBitmap& source, TLayerIndex index);
void PastePicture(TBitmap& layer, const TBitmap& source, const TPasteMap& map, int32_t sx, int32_t sy, int32_t width,
                  int32_t height, int32_t dx, int32_t dy);

// Lays `top` (the same size as base) over base: every pixel of top but the
// transparent index.
void LayOver(TBitmap& base, const TBitmap& top, uint8_t transparent);
