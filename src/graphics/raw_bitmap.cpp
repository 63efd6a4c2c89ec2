#include "graphics/raw_bitmap.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "streams/memory_stream.h"

namespace {

// The colour table of a decoded bitmap: the class's share of the palette,
// extended by transparent copies for the mask values of masked data.
TColorTablePtr TableFor(VideoLayout layout, bool masked, const TPalette& palette) {
    const size_t n = layout == VideoLayout::EGA ? 16 : layout == VideoLayout::CGA ? 4 : 256;
    TPalette colours(n, 0);
    std::copy_n(palette.begin(), std::min(n, palette.size()), colours.begin());
    if (masked) colours = MaskedPalette(colours, 0xFFFFFF, layout == VideoLayout::EGA ? 1 : 2);
    return std::make_shared<TColorTable>(colours.begin(), colours.end());
}

}  // namespace

TBitmapPtr DecodeRawBitmap(VideoLayout layout, Stream* source, uint8_t flags, int32_t rowWidth, int32_t height,
                           int32_t offset, const TPalette& palette) {
    if (!source || rowWidth < 0 || height < 0) return nullptr;
    PlanarShape shape;
    shape.layout = layout;
    shape.rowWidth = rowWidth;
    shape.height = height;
    // The VGA reader decodes no masks: it reads the colour planes only.
    shape.masked = layout != VideoLayout::VGA && (flags & kRawMasked) != 0;
    shape.dropMask = (flags & kRawDropMask) != 0;
    const int64_t width = PixelWidth(shape);
    if (width * height > kMaxRawPixels) return nullptr;

    if (layout != VideoLayout::VGA || offset >= 0) source->Seek(offset);
    const int64_t want = LayoutBytes(shape);
    auto bmp = std::make_shared<TBitmap>();
    bmp->fWidth = static_cast<int32_t>(width);
    bmp->fHeight = height;
    bmp->fPixels.assign(static_cast<size_t>(width * height), 0);
    bmp->fColorTable = TableFor(layout, shape.masked && !shape.dropMask, palette);

    // Expanded chunks live in plain memory streams: decode from their buffer
    // in place; any other stream is read into a copy first.
    const int64_t pos = source->Pos();
    size_t used;
    if (typeid(*source) == typeid(TMemoryStream)) {
        auto* mem = static_cast<TMemoryStream*>(source);
        const std::span<const uint8_t> bytes(mem->FBuffer.data(),
                                             std::min<size_t>(static_cast<size_t>(std::max(mem->FSize, 0)),
                                                              mem->FBuffer.size()));
        size_t from = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(pos, 0)), bytes.size());
        used = DecodePlanar(shape, bytes.subspan(from, std::min<size_t>(bytes.size() - from, want)),
                            bmp->fPixels.data());
    } else {
        // Only the stream's own bytes count: a growable memory stream would
        // deliver stale block bytes beyond its size.
        const int64_t valid = std::clamp<int64_t>(source->Size() - pos, 0, want);
        std::vector<uint8_t> copy(static_cast<size_t>(valid));
        int64_t got = 0;
        while (got < valid) {
            int64_t n = source->Read(copy.data() + got, valid - got);
            if (n <= 0) break;
            got += n;
        }
        used = DecodePlanar(shape, std::span<const uint8_t>(copy.data(), static_cast<size_t>(got)),
                            bmp->fPixels.data());
    }
    source->Seek(pos + static_cast<int64_t>(used));
    return bmp;
}
