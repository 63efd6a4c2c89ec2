// The way back from the page file's export: the walls (wallN.png), sprites
// (spriteN.png) and digitised sounds (soundN.wav) of an export directory
// compared with what the page file holds, and every changed one turned back
// into the page file's own form for the page-file writer (vswap_writer.h).
//
// Walls are 64 x 64 pictures stored column by column; sprites are 64 x 64
// pictures whose transparent pixels (alpha 0, or the palette's entry 255 as
// the export writes it) become the rows no post covers; sounds are WAV files
// of 8-bit unsigned mono PCM at the page file's rate. Pages the page file
// does not hold have no file in the export and are not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "pagefile/vswap.h"
#include "pagefile/vswap_writer.h"

struct TPageFileImport {
    TPageFileChanges Changes;
    // The export files whose content differs from the page file, in export order.
    std::vector<std::string> ChangedFiles;
    // Pixels the nearest mode moved to another colour.
    int64_t NearestPixels = 0;
    // Every export name looked for, there or not: the files of the
    // directory it does not name are none of this page file's.
    std::vector<std::string> Looked;
};

// `colors` are the game's colours as the export was given them. Every file
// the export writes for the page file must be present in `directory` (any
// case) when `everyFileNeeded`, otherwise an absent one keeps its page; a
// missing one, a picture that is not 64 x 64 or whose colours are
// not the palette's (unless `nearest`: moved to the nearest opaque colour),
// a sprite that does not fit a page, or a sound of another format, rate or
// a length the sound table cannot hold refuses the whole import: the reason
// names the file.
TOutcome<TPageFileImport> CollectPageFileImport(const TVSwap& vswap, const TColorTable& colors,
                                                const std::string& directory, bool nearest,
                                                bool everyFileNeeded = true);
