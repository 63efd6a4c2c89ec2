/*
 * Compares pairs of palette entries by brute force and keeps the closest pair, ending the search
 * at an exact duplicate.
 */
#include "image/spare_color.h"

#include <array>
#include <limits>

TSpareEntry FindSpareEntry(const TColorTable& colors) {
    std::array<uint32_t, 256> c{};
    for (size_t i = 0; i < c.size() && i < colors.size(); ++i) c[i] = colors[i];
    TSpareEntry best;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    // Going down from 255 with a strict comparison gives a tie to the higher index; entry 0 never
    // gives way.
    for (int i = 255; i > 0; --i) {
        for (int j = 0; j < i; ++j) {
            int64_t d = 0;
            for (int shift : {16, 8, 0}) {
                const int64_t a = (c[static_cast<size_t>(i)] >> shift) & 0xFF;
                const int64_t b = (c[static_cast<size_t>(j)] >> shift) & 0xFF;
                d += (a - b) * (a - b);
            }
            if (d < bestDistance) {
                bestDistance = d;
                best = {static_cast<uint8_t>(i), static_cast<uint8_t>(j)};
            }
        }
        if (bestDistance == 0) break;
    }
    return best;
}
