// Planar decoding of every reader class over arbitrary data and sizes: the
// first 8 bytes choose the class, the flags, R, H and the offset.
#include <cstddef>
#include <cstdint>

#include "graphics/graph_reader.h"
#include "streams/byte_reader.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader r(std::span<const uint8_t>(data, size));
    const uint8_t kind = r.u8();
    const uint8_t flags = r.u8();
    const int32_t R = static_cast<int16_t>(r.u16le());
    const int32_t H = static_cast<int16_t>(r.u16le());
    const int32_t offset = static_cast<int8_t>(r.u8()) * 3;
    if (!r.ok()) return 0;
    TMemoryStream in;
    in.FBuffer.assign(data + r.pos(), data + size);
    in.FSize = static_cast<int32_t>(in.FBuffer.size());
    TEGAGraphReader ega;
    TCGAGraphReader cga;
    TVGAGraphReader vga;
    TEGAGraphReader* readers[3] = {&ega, &cga, &vga};
    TEGAGraphReader* reader = readers[kind % 3];
    if (kind & 0x80) reader->Palette.resize(kind & 7);
    TBitmapPtr b = reader->RawToBitmap(&in, flags, R, H, offset);
    // Converting the largest accepted sizes would only slow the search down.
    if (b && int64_t{b->fWidth} * b->fHeight <= (1 << 16)) b->ToPixmap(true);
    return 0;
}
