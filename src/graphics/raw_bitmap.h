// Expanded picture, sprite and tile data turned into a palette bitmap: the
// body of the video kinds' decoders (video_kinds.h), and its stream form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/palettes.h"
#include "graphics/planar.h"
#include "image/bitmap.h"
#include "platform/stream.h"

// Flag bits of the decoders: the data is masked; read the mask but keep it out
// of the pixels and the colour table.
constexpr uint8_t kRawMasked = 1;
constexpr uint8_t kRawDropMask = 4;

// A decoded size beyond this many pixels is refused: the games' largest
// pictures are 320 x 200, and table entries of a damaged archive can claim
// 65535 x 65535.
constexpr int64_t kMaxRawPixels = int64_t{1} << 24;

// R x H data in the layout from the expanded bytes of a chunk. Null for a
// negative size or one above kMaxRawPixels. Data the view does not hold
// leaves its pixels 0; `used`, when given, receives the bytes consumed.
TBitmapPtr DecodeRawBitmap(TVideoLayout layout, std::span<const uint8_t> bytes, uint8_t flags, int32_t rowWidth,
                           int32_t height, const TPalette& palette, size_t* used = nullptr);
// The same read from a stream: from `offset` (EGA and CGA always seek
// there; VGA seeks only for an offset of 0 or more). Null for a null source,
// a negative size or one above kMaxRawPixels. Data the source does not hold
// leaves its pixels 0. The source is left after the bytes consumed.
TBitmapPtr DecodeRawBitmap(TVideoLayout layout, TStream* source, uint8_t flags, int32_t rowWidth, int32_t height,
                           int32_t offset, const TPalette& palette);
