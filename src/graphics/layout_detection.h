// Layout detection: finds the run of tile chunks by their form, checks the
// GFXINFO tile values against the chunks, detects the tile ranges where
// they do not fit, then finds the fonts and the picture, masked picture and
// sprite tables by trial decoding. Everything it finds goes to the log.
#pragma once

#include <cstdint>

#include "graphics/chunk_survey.h"
#include "graphics/graph_archive.h"
#include "graphics/graphics_info.h"
#include "graphics/graphics_layout.h"
#include "graphics/video_kinds.h"

// The table chunks searching starts from when the GFXINFO values do not
// name tables that hold (the game section's unmask_info, masked_info,
// sprite_info).
struct TTableChunkGuess {
    int32_t Unmasked = 0;
    int32_t Masked = 1;
    int32_t Sprites = 2;
};

struct TDetectedLayout {
    TGraphicsLayout Layout;
    // The tile layout is usable: the GFXINFO tile values held, or both 16x16
    // kinds were found.
    bool Usable = false;
};

// The layout of the archive in the video kind, starting from the GFXINFO
// values `given` (null: none), which it checks and corrects in its copy.
TDetectedLayout DetectLayout(const TGraphArchive& archive, const TVideoKind& kind, const TGraphicsInfo* given,
                             TTableChunkGuess tables);
// The same with a chosen way of asking chunk questions; every way gives the
// same result and log.
TDetectedLayout DetectLayoutWith(const TGraphArchive& archive, const TVideoKind& kind, const TGraphicsInfo* given,
                                 TTableChunkGuess tables, TChunkQuestions& questions);
