#include "graphics/raw_bitmap.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "streams/memory_stream.h"

namespace {

// The colour table of a decoded bitmap: the class's share of the palette,
// extended by transparent copies for the mask values of masked data.
TColorTablePtr TableFor(TVideoLayout layout, bool masked, const TPalette& palette) {
    const size_t n = layout == TVideoLayout::EGA ? 16 : layout == TVideoLayout::CGA ? 4 : 256;
    TPalette colours(n, 0);
    std::copy_n(palette.begin(), std::min(n, palette.size()), colours.begin());
    if (masked) colours = MaskedPalette(colours, 0xFFFFFF, layout == TVideoLayout::EGA ? 1 : 2);
    return std::make_shared<TColorTable>(colours.begin(), colours.end());
}

// The shape of R x H data in the layout; none for a negative size or one
// above kMaxRawPixels.
std::optional<TPlanarShape> RawShape(TVideoLayout layout, uint8_t flags, int32_t rowWidth, int32_t height) {
    if (rowWidth < 0 || height < 0) return std::nullopt;
    TPlanarShape shape;
    shape.Layout = layout;
    shape.RowWidth = rowWidth;
    shape.height = height;
    // The VGA reader decodes no masks: it reads the colour planes only.
    shape.Masked = layout != TVideoLayout::VGA && (flags & kRawMasked) != 0;
    shape.DropMask = (flags & kRawDropMask) != 0;
    if (PixelWidth(shape) * height > kMaxRawPixels) return std::nullopt;
    return shape;
}

TBitmapPtr DecodeShape(const TPlanarShape& shape, std::span<const uint8_t> bytes, const TPalette& palette,
                       size_t* used) {
    auto bmp = std::make_shared<TBitmap>();
    bmp->FWidth = static_cast<int32_t>(PixelWidth(shape));
    bmp->FHeight = shape.height;
    bmp->FPixels.assign(static_cast<size_t>(int64_t{bmp->FWidth} * shape.height), 0);
    bmp->FColorTable = TableFor(shape.Layout, shape.Masked && !shape.DropMask, palette);
    const size_t want = static_cast<size_t>(LayoutBytes(shape));
    const size_t n = DecodePlanar(shape, bytes.first(std::min(bytes.size(), want)), bmp->FPixels.data());
    if (used) *used = n;
    return bmp;
}

}  // namespace

TBitmapPtr DecodeRawBitmap(TVideoLayout layout, std::span<const uint8_t> bytes, uint8_t flags, int32_t rowWidth,
                           int32_t height, const TPalette& palette, size_t* used) {
    const auto shape = RawShape(layout, flags, rowWidth, height);
    if (!shape) return nullptr;
    return DecodeShape(*shape, bytes, palette, used);
}

TBitmapPtr DecodeRawBitmap(TVideoLayout layout, TStream* source, uint8_t flags, int32_t rowWidth, int32_t height,
                           int32_t offset, const TPalette& palette) {
    if (!source) return nullptr;
    const auto shape = RawShape(layout, flags, rowWidth, height);
    if (!shape) return nullptr;
    if (layout != TVideoLayout::VGA || offset >= 0) source->Seek(offset);
    // Only the stream's own bytes count: a growable memory stream would
    // deliver stale block bytes beyond its size.
    const int64_t pos = source->Pos();
    const int64_t valid = std::clamp<int64_t>(source->Size() - pos, 0, LayoutBytes(*shape));
    std::vector<uint8_t> copy(static_cast<size_t>(valid));
    const int64_t got = source->ReadAvailable(copy.data(), valid);
    size_t used = 0;
    TBitmapPtr bmp =
        DecodeShape(*shape, std::span<const uint8_t>(copy.data(), static_cast<size_t>(got)), palette, &used);
    source->Seek(pos + static_cast<int64_t>(used));
    return bmp;
}
