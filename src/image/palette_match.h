// An image from another program mapped onto the colour table of a game's
// graphic: every pixel must be one of the table's colours (alpha 0 counting
// as transparent where the graphic has a mask), or, in the nearest mode, is
// moved to the nearest opaque colour and counted.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "image/bitmap.h"
#include "image/png_import.h"

struct TPaletteMatchOptions {
    // Map colours the table does not hold to the nearest opaque entry (red,
    // green and blue differences summed, the lower index on a tie) instead of
    // refusing them; alpha below 128 then counts as transparent.
    bool Nearest = false;
    // The graphic has a mask: its transparent entries are those of alpha 0.
    bool Masked = false;
    // The index for a transparent pixel whose colour matches no transparent
    // entry (an editor may store any colour under alpha 0).
    uint8_t TransparentIndex = 0;
};

// The index of the table's opaque entry (alpha 255) nearest to rgb: red,
// green and blue differences summed, the lower index on a tie; -1 when no
// entry of the first 256 is opaque.
int32_t NearestOpaqueEntry(const TColorTable& table, uint32_t rgb);

struct TPaletteMatch {
    std::vector<uint8_t> Pixels;  // one index a pixel
    int64_t Changed = 0;          // pixels the nearest mode moved to another colour
};

// A palette image whose palette is the table's first entries keeps its
// indices. Otherwise each pixel's colour is looked up: a pixel showing the
// colour of the reference image's pixel (the graphic as the archive holds
// it, when given: same size) keeps that index, so colours that the table
// holds twice, and the colour bits under a transparent pixel, stay as they
// were; a transparent pixel takes the last transparent entry of its colour,
// else TransparentIndex; an opaque one the first entry of its colour.
// Fails naming the first pixel refused (or an empty image).
TOutcome<TPaletteMatch> MatchToPalette(const TImportedPng& image, const TColorTable& table,
                                       std::span<const uint8_t> reference, const TPaletteMatchOptions& options);
