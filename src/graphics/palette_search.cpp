/*
 * Finds a 6-bit VGA palette in a block of bytes and turns such data into opaque ARGB colours. The
 * search key is derived from EGAPalette, so both share one set of colours. The search yields only
 * a position; the conversion takes the bytes themselves, at whatever length.
 */
#include "graphics/palette_search.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {
constexpr uint8_t kMaxDacLevel = 63;

// The EGA colours as the VGA's DAC holds them: 0x55 is level 21, 0xAA 42,
// 0xFF 63.
std::array<uint8_t, 48> EgaColoursAsDac() {
    std::array<uint8_t, 48> out{};
    const TPalette ega = EGAPalette();
    for (size_t i = 0; i < 16; ++i) {
        const uint32_t c = static_cast<uint32_t>(ega[i]);
        out[3 * i] = static_cast<uint8_t>(((c >> 16) & 0xFF) * kMaxDacLevel / 255);
        out[3 * i + 1] = static_cast<uint8_t>(((c >> 8) & 0xFF) * kMaxDacLevel / 255);
        out[3 * i + 2] = static_cast<uint8_t>((c & 0xFF) * kMaxDacLevel / 255);
    }
    return out;
}

uint32_t Level8(uint8_t v) {
    // The clamp keeps the result within 8 bits, since the caller shifts it into place unmasked.
    // Adding 31 rounds to nearest: 21 gives 5386 / 63 = 85, or 0x55.
    const uint32_t level = std::min<uint32_t>(v, kMaxDacLevel);
    return (level * 255 + kMaxDacLevel / 2) / kMaxDacLevel;
}
}  // namespace

std::optional<size_t> FindVgaPalette(std::span<const uint8_t> bytes) {
    static const std::array<uint8_t, 48> kHead = EgaColoursAsDac();
    if (bytes.size() < kVgaPaletteBytes) return std::nullopt;
    const std::boyer_moore_horspool_searcher searcher(kHead.begin(), kHead.end());
    // Only a start from which 768 bytes remain can begin a palette.
    const auto last = bytes.end() - static_cast<std::ptrdiff_t>(kVgaPaletteBytes - kHead.size());
    // Resuming at `at + 1` also tries matches that overlap a candidate failing the range check.
    for (auto at = std::search(bytes.begin(), last, searcher); at != last; at = std::search(at + 1, last, searcher)) {
        const auto end = at + static_cast<std::ptrdiff_t>(kVgaPaletteBytes);
        if (std::all_of(at, end, [](uint8_t v) { return v <= kMaxDacLevel; }))
            return static_cast<size_t>(at - bytes.begin());
    }
    return std::nullopt;
}

TPalette PaletteFromVgaDac(std::span<const uint8_t> dac) {
    TPalette out(256, static_cast<int32_t>(0xFF000000u));
    // Stops at the first colour without all three bytes: 5 bytes set entry 0 and leave entry 1
    // black.
    for (size_t i = 0; i < 256 && 3 * i + 2 < dac.size(); ++i)
        out[i] = static_cast<int32_t>(0xFF000000u | Level8(dac[3 * i]) << 16 | Level8(dac[3 * i + 1]) << 8 |
                                      Level8(dac[3 * i + 2]));
    return out;
}
