#include "graphics/planar.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// One source byte spread to its pixels, one pixel a byte lane in memory
// order (leftmost pixel first), so a plane is ORed in 8 or 4 pixels at a
// time. Lanes hold at most 2 bits, so shifting by a target below 6 never
// carries into the next lane.
struct SpreadTables {
    std::array<uint64_t, 256> bits{};  // EGA: 8 pixels of 1 bit
    std::array<uint32_t, 256> pairs{};  // CGA: 4 pixels of 2 bits
    SpreadTables() {
        for (int b = 0; b < 256; ++b) {
            uint8_t lanes8[8];
            for (int j = 0; j < 8; ++j) lanes8[j] = static_cast<uint8_t>((b >> (7 - j)) & 1);
            std::memcpy(&bits[b], lanes8, 8);
            uint8_t lanes4[4];
            for (int j = 0; j < 4; ++j) lanes4[j] = static_cast<uint8_t>((b >> (6 - 2 * j)) & 3);
            std::memcpy(&pairs[b], lanes4, 4);
        }
    }
};

const SpreadTables& Tables() {
    static const SpreadTables tables;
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
struct PlaneTargets {
    int count;
    int target[5];
};

PlaneTargets Targets(const PlanarShape& s) {
    if (s.layout == VideoLayout::EGA) {
        if (!s.masked) return {4, {0, 1, 2, 3}};
        return {5, {s.dropMask ? -1 : 4, 0, 1, 2, 3}};
    }
    if (!s.masked) return {1, {0}};
    return {2, {s.dropMask ? -1 : 2, 0}};
}

}  // namespace

int64_t PixelWidth(const PlanarShape& s) {
    if (s.rowWidth < 0) return 0;
    switch (s.layout) {
        case VideoLayout::EGA: return int64_t{s.rowWidth} * 8;
        case VideoLayout::CGA: return int64_t{s.rowWidth} * 4;
        default: return s.rowWidth;
    }
}

int64_t LayoutBytes(const PlanarShape& s) {
    if (s.rowWidth < 0 || s.height < 0) return 0;
    int64_t plane = int64_t{s.rowWidth} * s.height;
    if (s.layout == VideoLayout::VGA) return 4 * ((int64_t{s.rowWidth} + 3) / 4) * s.height;
    return plane * Targets(s).count;
}

size_t DecodePlanar(const PlanarShape& s, std::span<const uint8_t> data, uint8_t* pixels) {
    if (s.rowWidth <= 0 || s.height <= 0) return 0;
    const size_t R = static_cast<size_t>(s.rowWidth), H = static_cast<size_t>(s.height);
    size_t used = 0;
    if (s.layout == VideoLayout::VGA) {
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
    const SpreadTables& t = Tables();
    const PlaneTargets planes = Targets(s);
    const size_t planeBytes = R * H;
    for (int k = 0; k < planes.count; ++k) {
        size_t take = std::min(planeBytes, data.size() - used);
        if (planes.target[k] >= 0) {
            if (s.layout == VideoLayout::EGA) OrPlane(t.bits, data.data() + used, take, planes.target[k], pixels);
            else OrPlane(t.pairs, data.data() + used, take, planes.target[k], pixels);
        }
        used += take;
        if (take < planeBytes) break;
    }
    return used;
}
