// A transparent index for images drawn over a full 256-colour table. An
// 8-bit image has no index to spare beyond the table, so one entry gives up
// its colour: the one whose colour lies nearest to another entry's (an
// exact duplicate wherever the table has one, and VGA palettes usually do),
// its pixels being drawn with that other entry instead.
#pragma once

#include <cstdint>

#include "image/bitmap.h"

struct TSpareEntry {
    uint8_t Index = 255;  // the entry that becomes transparent
    uint8_t Twin = 255;   // the entry that draws its pixels
};

// Looks at the first 256 entries (missing ones count as black); of two
// entries equally near the later gives way. The distance is the sum of the
// squared differences of red, green and blue.
TSpareEntry FindSpareEntry(const TColorTable& colors);
