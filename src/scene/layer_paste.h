// Pasting pictures into the level layers. The layers share one palette in
// which one index, the transparent one, means "nothing here"; with a full
// 256-colour palette that index is an entry the palette can spare (see
// image/spare_color.h), and pixels of that colour are written with the entry
// standing in for it.
#pragma once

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

// Lays `top` (the same size as base) over base: every pixel of top but the
// transparent index.
void LayOver(TBitmap& base, const TBitmap& top, uint8_t transparent);
