// EGA planar encoding, the inverse of the archive readers' EGA decoding.
// The data is a run of whole planes; each plane holds the image's rows top
// first, each row Width / 8 bytes with bit 7 the leftmost pixel. Unmasked
// images have 4 planes, plane k carrying bit k of each colour index; masked
// images store the mask plane first (a set bit is a transparent pixel), then
// the 4 colour planes. Image widths must be multiples of 8.
#pragma once

#include <cstdint>
#include <vector>

#include "demo_art.h"

std::vector<uint8_t> EncodeEGAPlanar(const DemoImage& image);

// Several images of the same size one after another (the 8x8 tile chunks hold all their tiles so).
std::vector<uint8_t> EncodeEGAPlanarRun(const std::vector<DemoImage>& images);
