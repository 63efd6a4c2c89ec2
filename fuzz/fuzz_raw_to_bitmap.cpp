// Pixel decoding of every video kind over arbitrary data and sizes: the
// first 8 bytes choose the kind, the flags, R, H and the offset. Both the
// kind's own decoder over the bytes and the stream form are run.
#include <cstddef>
#include <cstdint>

#include "graphics/raw_bitmap.h"
#include "graphics/video_kinds.h"
#include "streams/byte_reader.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TByteReader r(std::span<const uint8_t>(data, size));
    const uint8_t kind = r.u8();
    const uint8_t flags = r.u8();
    const int32_t R = static_cast<int16_t>(r.u16le());
    const int32_t H = static_cast<int16_t>(r.u16le());
    const int32_t offset = static_cast<int8_t>(r.u8()) * 3;
    if (!r.ok()) return 0;
    TMemoryStream in;
    in.FBuffer.assign(data + r.pos(), data + size);
    in.FSize = static_cast<int32_t>(in.FBuffer.size());
    const TVideoKind& video = VideoKinds()[kind % 3];
    TPalette palette = video.DefaultPalette();
    if (kind & 0x80) palette.resize(kind & 7);
    TBitmapPtr b = DecodeRawBitmap(video.Layout, &in, flags, R, H, offset, palette);
    // Converting the largest accepted sizes would only slow the search down.
    if (b && int64_t{b->FWidth} * b->FHeight <= (1 << 16)) b->ToPixmap(true);
    size_t used = 0;
    TBitmapPtr direct = video.Decode(in.Bytes(), flags, R, H, palette, &used);
    if (direct && used > in.Bytes().size()) __builtin_trap();
    return 0;
}
