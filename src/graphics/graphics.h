// A game's graphics as read: the archive, its layout and the video kind
// whose decoder and palette turn its chunks into pictures. Made once when a
// game is loaded and not changed after; the pictures are decoded on demand
// by the free functions below.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "graphics/graph_archive.h"
#include "graphics/graphics_layout.h"
#include "graphics/palettes.h"
#include "graphics/video_kinds.h"
#include "image/bitmap.h"
#include "platform/pixmap.h"

class TGraphics {
public:
    // An EGA archive of nothing, with EGA's colours.
    TGraphics();
    TGraphics(TGraphArchive archive, TGraphicsLayout layout, const TVideoKind& kind, TPalette palette);

    const TGraphArchive& Archive() const { return archive_; }
    const TGraphicsLayout& Layout() const { return layout_; }
    const TVideoKind& Kind() const { return *kind_; }
    const TPalette& Palette() const { return palette_; }
    // The GFXINFO values of the layout, or null.
    const TGraphicsInfo* Info() const { return layout_.Info ? &*layout_.Info : nullptr; }

private:
    TGraphArchive archive_;
    TGraphicsLayout layout_;
    const TVideoKind* kind_;
    TPalette palette_;
};

using TGraphicsPtr = std::shared_ptr<const TGraphics>;

// R x H data in the graphics' video kind and palette from the expanded bytes
// of a chunk (flags of raw_bitmap.h).
TBitmapPtr DecodePixels(const TGraphics& graphics, std::span<const uint8_t> bytes, uint8_t flags, int32_t rowWidth,
                        int32_t height);

// Picture, masked picture or sprite `index` of the layout's tables; null for
// one outside them, of no size, too large to decode, or whose chunk is
// damaged (a stated length below 0 or beyond its stored bytes).
TBitmapPtr UnmaskedBitmap(const TGraphics& graphics, int32_t index);
TBitmapPtr MaskedBitmap(const TGraphics& graphics, int32_t index);
TBitmapPtr SpriteBitmap(const TGraphics& graphics, int32_t index);
// All tiles of a kind (TileKind) in one column; null without a header,
// dictionary, bytes or layout, or for a kind the layout holds none of.
TBitmapPtr TilesetBitmap(const TGraphics& graphics, uint8_t kind);
// The bitmap as a pixmap with its transparency, or null.
TPixmapPtr PixmapOf(const TBitmapPtr& bitmap);
