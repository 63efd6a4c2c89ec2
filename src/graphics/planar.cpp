#include "graphics/planar.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// One source byte spread to its pixels, one pixel a byte lane in memory
// order (leftmost pixel first), so a plane is ORed in 8 or 4 pixels at a
// time. Lanes hold at most 2 bits, so shifting by a target below 6 never
// carries into the next lane.
struct TSpreadTables {
    std::array<uint64_t, 256> Bits{};   // EGA: 8 pixels of 1 bit
    std::array<uint32_t, 256> Pairs{};  // CGA: 4 pixels of 2 bits
    TSpreadTables() {
        for (int b = 0; b < 256; ++b) {
            uint8_t lanes8[8];
            for (int j = 0; j < 8; ++j) lanes8[j] = static_cast<uint8_t>((b >> (7 - j)) & 1);
            std::memcpy(&Bits[b], lanes8, 8);
            uint8_t lanes4[4];
            for (int j = 0; j < 4; ++j) lanes4[j] = static_cast<uint8_t>((b >> (6 - 2 * j)) & 3);
            std::memcpy(&Pairs[b], lanes4, 4);
        }
    }
};

const TSpreadTables& Tables() {
    static const TSpreadTables tables;
    return tables;
}

// ORs one plane (or CGA block) of count bytes into pixels, each byte giving
// `PixelsPerByte` pixels shifted up by target bits.
template <typename Lane>
void OrPlane(const std::array<Lane, 256>& spread, const uint8_t* src, size_t count, int target, uint8_t* pixels) {
    for (size_t i = 0; i < count; ++i) {
        Lane v = static_cast<Lane>(spread[src[i]] << target);
        Lane cur;
        std::memcpy(&cur, pixels + i * sizeof(Lane), sizeof(Lane));
        cur |= v;
        std::memcpy(pixels + i * sizeof(Lane), &cur, sizeof(Lane));
    }
}

// Storage order of the planes and the index bit each one feeds; -1 = read
// but not used.
struct TPlaneTargets {
    int count;
    int Target[5];
};

TPlaneTargets Targets(const TPlanarShape& s) {
    if (s.Layout == TVideoLayout::EGA) {
        if (!s.Masked) return {4, {0, 1, 2, 3}};
        return {5, {s.DropMask ? -1 : 4, 0, 1, 2, 3}};
    }
    if (!s.Masked) return {1, {0}};
    return {2, {s.DropMask ? -1 : 2, 0}};
}

}  // namespace

int64_t PixelWidth(const TPlanarShape& s) {
    if (s.RowWidth < 0) return 0;
    switch (s.Layout) {
        case TVideoLayout::EGA: return int64_t{s.RowWidth} * 8;
        case TVideoLayout::CGA: return int64_t{s.RowWidth} * 4;
        default: return s.RowWidth;
    }
}

int64_t LayoutBytes(const TPlanarShape& s) {
    if (s.RowWidth < 0 || s.height < 0) return 0;
    int64_t plane = int64_t{s.RowWidth} * s.height;
    if (s.Layout == TVideoLayout::VGA) return 4 * ((int64_t{s.RowWidth} + 3) / 4) * s.height;
    return plane * Targets(s).count;
}

size_t DecodePlanar(const TPlanarShape& s, std::span<const uint8_t> data, uint8_t* pixels) {
    if (s.RowWidth <= 0 || s.height <= 0) return 0;
    const size_t R = static_cast<size_t>(s.RowWidth), H = static_cast<size_t>(s.height);
    size_t used = 0;
    if (s.Layout == TVideoLayout::VGA) {
        // Plane p, row y: the bytes of columns p, p + 4, ...; a last column
        // group past the width is read and dropped.
        const size_t rowBytes = (R + 3) / 4;
        for (size_t p = 0; p < 4; ++p) {
            for (size_t y = 0; y < H; ++y) {
                size_t take = std::min(rowBytes, data.size() - used);
                const uint8_t* src = data.data() + used;
                uint8_t* row = pixels + y * R;
                for (size_t k = 0; k < take; ++k) {
                    size_t x = 4 * k + p;
                    if (x < R) row[x] = src[k];
                }
                used += take;
                if (take < rowBytes) return used;
            }
        }
        return used;
    }
    const TSpreadTables& t = Tables();
    const TPlaneTargets planes = Targets(s);
    const size_t planeBytes = R * H;
    for (int k = 0; k < planes.count; ++k) {
        size_t take = std::min(planeBytes, data.size() - used);
        if (planes.Target[k] >= 0) {
            if (s.Layout == TVideoLayout::EGA) OrPlane(t.Bits, data.data() + used, take, planes.Target[k], pixels);
            else OrPlane(t.Pairs, data.data() + used, take, planes.Target[k], pixels);
        }
        used += take;
        if (take < planeBytes) break;
    }
    return used;
}
