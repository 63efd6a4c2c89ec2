#include "scene/object_pictures.h"

#include <algorithm>
#include <memory>

#include "image/palette_match.h"

namespace {
// The arrow pointing north at the top edge of a cell: rows 1 to 4 from the
// edge, row r from column 8 - r to 7 + r (a triangle whose apex is the
// middle two pixels of row 1).
bool InNorthArrow(int32_t across, int32_t fromEdge) {
    return fromEdge >= 1 && fromEdge <= 4 && across >= 8 - fromEdge && across <= 7 + fromEdge;
}

// The arrow of `facing` at cell pixel (x, y): the north arrow turned.
bool InArrow(int32_t facing, int32_t x, int32_t y) {
    const int32_t last = kCellPixels - 1;
    switch (facing) {
        case 0: return InNorthArrow(x, y);
        case 1: return InNorthArrow(y, last - x);
        case 2: return InNorthArrow(x, last - y);
        case 3: return InNorthArrow(y, x);
        default: return false;
    }
}
}  // namespace

std::optional<TShrunkPicture> ShrinkPicture(const TBitmap& picture, int32_t background, int32_t dx, int32_t dy) {
    if (!picture.HasValidPixels() || picture.FWidth <= 0 || picture.FHeight <= 0) return std::nullopt;
    const auto at = [&](int32_t x, int32_t y) {
        return picture.FPixels[static_cast<size_t>(y) * static_cast<size_t>(picture.FWidth) + static_cast<size_t>(x)];
    };
    const auto columnEmpty = [&](int32_t x) {
        for (int32_t y = 0; y < picture.FHeight; ++y)
            if (at(x, y) != background) return false;
        return true;
    };
    int32_t first = 0, last = picture.FWidth - 1;
    while (first <= last && columnEmpty(first)) ++first;
    if (first > last) return std::nullopt;
    while (columnEmpty(last)) --last;

    const int32_t step = kPicturePixelsPerCellPixel;
    const int32_t width = std::max((last - first + 1 + step / 2) / step, 1);
    const int32_t height = std::max((picture.FHeight + step / 2) / step, 1);
    // The background colour becomes a transparent entry: with fewer than 256
    // colours one past the table (pasting copies only the indices of the
    // colours), with 256 the background's own entry made transparent.
    auto table =
        picture.FColorTable ? std::make_shared<TColorTable>(*picture.FColorTable) : std::make_shared<TColorTable>();
    uint8_t clear = 0;
    const bool keyed = background >= 0 && background < 256;
    if (keyed && table->size() < 256) {
        clear = static_cast<uint8_t>(table->size());
        table->push_back(0x00FFFFFFu);
    } else if (keyed) {
        clear = static_cast<uint8_t>(background);
        (*table)[clear] &= 0x00FFFFFFu;
    }
    TBitmapPtr shrunk = CreateBitmap(width, height, table, clear);
    if (!shrunk || !shrunk->HasValidPixels() || shrunk->FWidth != width) return std::nullopt;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = std::min(first + x * step, last), sy = std::min(y * step, picture.FHeight - 1);
            const uint8_t p = at(sx, sy);
            shrunk->FPixels[static_cast<size_t>(y) * width + x] = keyed && p == background ? clear : p;
        }
    // The frame's centre, where the game stands the picture's middle, at
    // the map's scale; the picture's top-left corner half its size before.
    const int32_t centreX = dx + kPictureFrame / 2, centreY = dy + kPictureFrame / 2;
    return TShrunkPicture{shrunk, centreX - width / 2, centreY - height / 2};
}

TBitmapPtr MarkFacing(const TBitmap& picture, int32_t facing, int32_t cellX, int32_t cellY) {
    if (facing < 0 || facing > 3 || !picture.HasValidPixels() || picture.FWidth <= 0 || picture.FHeight <= 0)
        return nullptr;
    TBitmapPtr marked = picture.Clone();
    if (!marked || !marked->HasValidPixels()) return nullptr;
    if (!marked->FColorTable) return marked;
    const int32_t bright = NearestOpaqueEntry(*marked->FColorTable, 0xFFFF00);
    const int32_t dark = NearestOpaqueEntry(*marked->FColorTable, 0x000000);
    if (bright < 0) return marked;
    auto* mask = dynamic_cast<TMaskedBitmap*>(marked.get());
    const auto put = [&](int32_t x, int32_t y, int32_t color) {
        const int32_t px = cellX + x, py = cellY + y;
        if (color < 0 || px < 0 || py < 0 || px >= marked->FWidth || py >= marked->FHeight) return;
        const size_t i = static_cast<size_t>(py) * static_cast<size_t>(marked->FWidth) + static_cast<size_t>(px);
        marked->FPixels[i] = static_cast<uint8_t>(color);
        if (mask && i < mask->FMaskPixels.size()) mask->FMaskPixels[i] = 1;
    };
    for (int32_t y = 0; y < kCellPixels; ++y)
        for (int32_t x = 0; x < kCellPixels; ++x) {
            if (InArrow(facing, x, y)) {
                put(x, y, bright);
                continue;
            }
            // The outline: the pixels beside the arrow.
            const bool beside = InArrow(facing, x - 1, y) || InArrow(facing, x + 1, y) || InArrow(facing, x, y - 1) ||
                                InArrow(facing, x, y + 1);
            if (beside) put(x, y, dark);
        }
    return marked;
}
