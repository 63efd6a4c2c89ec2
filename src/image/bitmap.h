// The indexed bitmap: one byte a pixel and a colour table of ARGB values
// (alpha in bits 24-31, 0 = fully transparent). Every tile, picture, sprite,
// wall and icon sheet of the program is one of these.
//
// Colour tables are shared by reference where that is part of the contract:
// CreateBitmap, ResizeBitmap and ApplyPalette keep the table they are given,
// so a later change to an entry (say, making index 255 transparent) shows in
// every bitmap holding it. Crop, Clone, MaskColor and PixmapToMaskedBitmap
// copy. Pixel and mask arrays belong to their bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pixmap.h"
#include "platform/stream.h"
#include "platform/video.h"

using TColorTable = std::vector<uint32_t>;
using TColorTablePtr = std::shared_ptr<TColorTable>;

class TBitmap;
class TMaskedBitmap;
using TBitmapPtr = std::shared_ptr<TBitmap>;
using TMaskedBitmapPtr = std::shared_ptr<TMaskedBitmap>;

// Bitmaps larger than this many pixels are never made: they are refused as
// empty (0 x 0). No level image or sheet of the games comes near it.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;

class TBitmap {
public:
    int32_t FWidth = 0, FHeight = 0;
    TColorTablePtr FColorTable = std::make_shared<TColorTable>();
    std::vector<uint8_t> FPixels;
    std::shared_ptr<TBitmap> FNextFrame;

    virtual ~TBitmap() = default;

    // Size width x height, a new table of 256 transparent-black entries, all
    // pixels 0. A negative size or one above kMaxBitmapPixels gives 0 x 0.
    virtual void Init(int32_t width, int32_t height);
    // A plain bitmap of the rectangle, with a copy of the whole colour table;
    // the parts of the rectangle outside this bitmap are 0.
    virtual TBitmapPtr Crop(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Copies a rectangle of source to (dx, dy); only source indices below
    // limit are copied (256 copies all). The colour table is not touched.
    virtual void Paste(const TBitmap* source, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx,
                       int32_t dy, uint16_t limit);
    void Paste(const TBitmapPtr& source, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy,
               uint16_t limit) {
        Paste(source.get(), sx, sy, width, height, dx, dy, limit);
    }
    // RGBA (withAlpha) or RGB pixmap of the colour-table entries; an index
    // without an entry is transparent black. Null for a 0 x 0 bitmap.
    virtual TPixmapPtr ToPixmap(bool withAlpha) const;
    // A masked copy whose mask is 0 exactly where the pixel equals index.
    virtual TMaskedBitmapPtr MaskColor(uint8_t index) const;
    // A drawable image of one cell made from ToPixmap(withAlpha); null for a
    // 0 x 0 bitmap.
    virtual TImagePtr ToImage(bool withAlpha) const;
    // Keeps the first 16 table entries (padding with 0) and the low four bits
    // of every pixel.
    virtual void ReduceTo16Colors();
    // Rounds every channel to 6 bits and back: v -> (v & 0xFC) | (v >> 6).
    virtual void ReduceTo6BitColors();
    // A copy with its own colour table and pixels (no next frame).
    virtual TBitmapPtr Clone() const;
    // Re-lays a sheet of tw x th tiles with `columns` tiles a row, in place;
    // sizes that do not divide the sheet leave it unchanged.
    virtual void RearrangeTiles(int32_t tw, int32_t th, int32_t columns);
    // Maps every colour onto its nearest entry of table (alpha outweighs
    // colour) and adopts table itself, shared.
    virtual void ApplyPalette(const TColorTablePtr& table);

    // True when fPixels holds fWidth x fHeight bytes; the operations refuse
    // bitmaps whose public fields were left inconsistent.
    bool HasValidPixels() const;
};

class TMaskedBitmap : public TBitmap {
public:
    // fWidth x fHeight values: 0 transparent, anything else opaque.
    std::vector<uint8_t> FMaskPixels;

    void Init(int32_t width, int32_t height) override;
    // Always RGBA: colour from the table, alpha 255 where the mask is set.
    TPixmapPtr ToPixmap(bool withAlpha) const override;
    TBitmapPtr Clone() const override;
};

// A reader of one image file format. Constructing one adds it to the
// process-wide list that LoadBitmapURL tries in order; destroying it removes it.
class TBitmapLoader {
public:
    TBitmapLoader();
    virtual ~TBitmapLoader();
    TBitmapLoader(const TBitmapLoader&) = delete;
    TBitmapLoader& operator=(const TBitmapLoader&) = delete;

    // One image from the stream's current position, or null when the data is
    // not this loader's format.
    virtual TBitmapPtr LoadBitmap(TStream& stream) = 0;
};

// The bitmap loaders offered to the drawing layer's loading of pixmaps from a
// location (InitImageModule registers the one instance there). The PNG
// loader is the first of them from the start of every program.
class TPixmapConverter : public TPixmapLoader {
public:
    // Null when no bitmap loader reads the stream, else the bitmap's RGBA
    // pixmap (alpha from the colour table). The stream is left open for the
    // drawing layer's other loaders.
    TPixmapPtr LoadPixmap(TStream& stream) override;
};

// The process's one converter.
std::shared_ptr<TPixmapConverter> PixmapConverter();

// A new bitmap of the size given, sharing `table` when it has an entry (else
// a new table of 256 zeros), every pixel fill.
TBitmapPtr CreateBitmap(int32_t width, int32_t height, const TColorTablePtr& table, uint8_t fill);
// Nearest-neighbour resize sharing the source's table; null for a null source
// or a new size below 1.
TBitmapPtr ResizeBitmap(const TBitmapPtr& source, int32_t width, int32_t height);
// Nearest table colour for each pixel (alpha ignored), mask set where the
// pixel's alpha is 128 or more; the table is copied.
TMaskedBitmapPtr PixmapToMaskedBitmap(const TPixmap& pixmap, const TColorTable& table);
// Reads a bitmap through the registered loaders from a location (file path or
// "protocol::" location) or an open stream, which is closed afterwards in
// either case. Null when it cannot be opened or no loader reads it.
TBitmapPtr LoadBitmapURL(const TSource& source);
