#include "graphics/planar_encode.h"

namespace {

// One byte of a bit plane: bit `bit` of 8 pixels, the first pixel in bit 7.
uint8_t GatherBits(const uint8_t* p, int bit) {
    uint8_t b = 0;
    for (int i = 0; i < 8; ++i) b = static_cast<uint8_t>((b << 1) | ((p[i] >> bit) & 1));
    return b;
}

// One byte of a CGA block: the 2-bit field at `shift` of 4 pixels, the first
// pixel in bits 7-6.
uint8_t GatherPairs(const uint8_t* p, int shift) {
    uint8_t b = 0;
    for (int i = 0; i < 4; ++i) b = static_cast<uint8_t>((b << 2) | ((p[i] >> shift) & 3));
    return b;
}

}  // namespace

std::vector<uint8_t> EncodePlanar(const TPlanarShape& s, std::span<const uint8_t> pixels) {
    if (s.RowWidth <= 0 || s.height <= 0) return {};
    const int64_t width = PixelWidth(s);
    if (static_cast<int64_t>(pixels.size()) != width * s.height) return {};
    std::vector<uint8_t> out(static_cast<size_t>(LayoutBytes(s)), 0);
    const size_t R = static_cast<size_t>(s.RowWidth), H = static_cast<size_t>(s.height);

    if (s.Layout == TVideoLayout::VGA) {
        const size_t rowBytes = (R + 3) / 4;
        size_t at = 0;
        for (size_t p = 0; p < 4; ++p)
            for (size_t y = 0; y < H; ++y)
                for (size_t k = 0; k < rowBytes; ++k, ++at) {
                    const size_t x = 4 * k + p;
                    if (x < R) out[at] = pixels[y * R + x];
                }
        return out;
    }

    // Planes (or CGA blocks) in storage order and the index bits each takes;
    // -1 = the cleared mask of dropMask.
    const bool ega = s.Layout == TVideoLayout::EGA;
    int sources[5];
    int count = 0;
    if (s.Masked) sources[count++] = s.DropMask ? -1 : (ega ? 4 : 2);
    if (ega)
        for (int bit = 0; bit < 4; ++bit) sources[count++] = bit;
    else sources[count++] = 0;

    const size_t planeBytes = R * H;
    const size_t perByte = ega ? 8 : 4;
    for (int k = 0; k < count; ++k) {
        if (sources[k] < 0) continue;
        uint8_t* plane = out.data() + static_cast<size_t>(k) * planeBytes;
        for (size_t i = 0; i < planeBytes; ++i) {
            const uint8_t* p = pixels.data() + i * perByte;
            plane[i] = ega ? GatherBits(p, sources[k]) : GatherPairs(p, sources[k]);
        }
    }
    return out;
}
