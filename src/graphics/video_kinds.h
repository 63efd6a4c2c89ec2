// The three video kinds of graphics archives as data: one row per kind with
// its tile sizes, pixels per byte of a plane row, the size rule of its
// picture tables, its default palette and the decoder of its plane layout.
// EGA keeps whole bit planes, CGA packed blocks of 4 pixels a byte, VGA
// four byte planes (planar.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "graphics/graphics_layout.h"
#include "graphics/palettes.h"
#include "graphics/planar.h"
#include "image/bitmap.h"

// R x H data of the kind's plane layout from the expanded bytes of a chunk
// (flags of raw_bitmap.h); null for a negative size or one above
// kMaxRawPixels. `used`, when given, receives the bytes consumed.
using TPixelDecoder = TBitmapPtr (*)(std::span<const uint8_t> bytes, uint8_t flags, int32_t rowWidth, int32_t height,
                                     const TPalette& palette, size_t* used);

struct TVideoKind {
    TVideoLayout Layout;
    const char* name;  // "EGA", "CGA", "VGA"
    // Expanded bytes of one tile of each kind, indexed by TileKind.
    std::array<int32_t, 6> TileBytes;
    // Pixels one byte of a plane row holds.
    int32_t PixelsPerByte;
    // Expanded chunk size of a picture, masked picture and sprite per W x H
    // of the table entry.
    int32_t PictureFactor, MaskedFactor, SpriteFactor;
    TPalette (*DefaultPalette)();
    TPixelDecoder Decode;
};

// EGA, CGA, VGA.
const std::array<TVideoKind, 3>& VideoKinds();
const TVideoKind& VideoKindOf(TVideoLayout layout);

// The expanded chunk size of a table entry of W x H: W x H x factor in the
// 32-bit arithmetic of the size field (a damaged entry wraps rather than
// overflowing, and then matches no chunk's length).
int32_t EntrySize(const TVideoKind& kind, TPictureTable table, uint16_t width, uint16_t height);

// Entry `index` of a picture (Unmasked or Masked) or sprite table held in
// `bytes`; none when the bytes do not hold the whole entry.
std::optional<TPictureInfo> ReadPictureEntry(std::span<const uint8_t> bytes, int64_t index, const TVideoKind& kind,
                                             TPictureTable table);
std::optional<TSpriteInfo> ReadSpriteEntry(std::span<const uint8_t> bytes, int64_t index, const TVideoKind& kind);
// The first n entries, or as many whole ones as the bytes hold.
std::vector<TPictureInfo> ReadPictureEntries(std::span<const uint8_t> bytes, int64_t n, const TVideoKind& kind,
                                             TPictureTable table);
std::vector<TSpriteInfo> ReadSpriteEntries(std::span<const uint8_t> bytes, int64_t n, const TVideoKind& kind);
