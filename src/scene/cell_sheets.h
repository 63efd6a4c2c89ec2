// The two icon sheets as the level images paste them: the tile-side overlay
// icons as a column of 16 cells of 16 x 16 (icon k at rows 16k to 16k + 15)
// and the hexadecimal digits as a column of 16 cells of 8 x 8 (digit d at
// rows 8d to 8d + 7), in their own colours. Built once per process from the
// embedded sheets' pixels and shared read-only, so the batch tool's worker
// threads compose levels from the same sheets.
#pragma once

#include "image/bitmap.h"

struct TCellSheets {
    TBitmapPtr Icons;   // index 0 transparent, 1 red, 2 yellow
    TBitmapPtr Digits;  // index 0 white, 1 black
};

const TCellSheets& CellSheets();
