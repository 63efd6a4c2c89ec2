// The 256-colour palette that a VGA game keeps inside its executable: 768
// bytes, red, green and blue for each colour, each value a 6-bit DAC level
// (0 to 63) as the VGA card takes it. The palettes of these games begin with
// the 16 standard EGA colours, which is what the search looks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "graphics/palettes.h"

constexpr size_t kVgaPaletteBytes = 768;

// Byte position of the first 768-byte run whose first 48 bytes are the 16
// EGA colours in 6-bit form and whose every byte is below 64; none when no
// such run lies wholly inside `bytes`. One pass over the bytes.
std::optional<size_t> FindVgaPalette(std::span<const uint8_t> bytes);

// The 256 opaque colours of a run of 768 6-bit values, each level scaled to
// 0..255 (21 becomes 0x55, 42 0xAA, 63 0xFF, as in the EGA palette); values
// missing from a shorter run are black, values above 63 are taken as 63.
TPalette PaletteFromVgaDac(std::span<const uint8_t> dac);
