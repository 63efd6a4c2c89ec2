// The object pictures made from a game's pictures: an archive picture of any
// size and colours shrunk to the map's scale with any background, and a
// picture marked with any facing wherever its cell lies. The first 10 bytes
// choose the size, the colour count, the background, the offsets, the
// facing and the cell; the rest are the pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scene/object_pictures.h"
#include "streams/byte_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TByteReader r(std::span<const uint8_t>(data, size));
    const int32_t width = r.u8() % 96, height = r.u8() % 96;
    const size_t colors = r.u8() + 1u;
    const int32_t background = static_cast<int8_t>(r.u8());
    const int32_t dx = static_cast<int8_t>(r.u8()) * 64, dy = static_cast<int8_t>(r.u8()) * 64;
    const int32_t facing = static_cast<int8_t>(r.u8()) % 6;
    const int32_t cellX = static_cast<int8_t>(r.u8()), cellY = static_cast<int8_t>(r.u8());
    const bool masked = (r.u8() & 1) != 0;
    if (!r.ok()) return 0;
    TBitmapPtr picture = masked ? std::make_shared<TMaskedBitmap>() : std::make_shared<TBitmap>();
    picture->Init(width, height);
    picture->FColorTable = std::make_shared<TColorTable>(colors, 0xFF000000u);
    for (size_t i = 0; i < picture->FPixels.size() && r.pos() + i < size; ++i) {
        picture->FPixels[i] = data[r.pos() + i];
        (*picture->FColorTable)[data[r.pos() + i] % colors] |= data[r.pos() + i] * 0x010203u;
    }
    if (const auto shrunk = ShrinkPicture(*picture, background, dx, dy)) {
        const TBitmap& b = *shrunk->Bitmap;
        if (!b.HasValidPixels() || b.FWidth < 1 || b.FHeight < 1 || b.FWidth > width || b.FHeight > height)
            std::abort();
    }
    if (const TBitmapPtr marked = MarkFacing(*picture, facing, cellX, cellY)) {
        if (marked->FWidth != width || marked->FHeight != height || !marked->HasValidPixels()) std::abort();
    }
    return 0;
}
