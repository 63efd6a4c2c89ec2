// The way back from an export of all graphics: the files of an export
// directory (pictures, masked pictures, sprites, tile sheets, fonts and the
// remaining chunks, under the names the export gives them) compared with
// what the archive holds, and every changed one turned back into the
// archive's own form as a replacement chunk for the archive writer.
//
// A graphic whose pixels are unchanged gives no replacement, so its chunk
// keeps its stored bytes. A changed picture or sprite is encoded in the
// archive's layout over the bytes of its old chunk (bytes past the layout,
// such as the second half of a masked VGA chunk, are kept); one of a new
// size gets a new chunk and its table entry takes the new size, the rest of
// a sprite's entry (origin, clip bounds, shifts) kept. Tile sheets must keep
// their size; only the tiles that changed are encoded again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/archive_writer.h"
#include "base/outcome.h"
#include "graphics/graphics.h"

struct TGraphicsImportOptions {
    // Colours not in the game's palette are moved to the nearest one and
    // counted, instead of refusing the image.
    bool Nearest = false;
    // Every file the export writes must be there; otherwise a file that is
    // absent keeps its graphic as it is (a folder of only the edited files).
    bool EveryFileNeeded = true;
};

struct TGraphicsImport {
    TChunkReplacements Chunks;
    // The export files whose content differs from the archive, in export order.
    std::vector<std::string> ChangedFiles;
    // Pixels the nearest mode moved to another colour.
    int64_t NearestPixels = 0;
    // Every export name looked for, there or not: the files of the
    // directory it does not name are none of this archive's.
    std::vector<std::string> Looked;
};

// Every file the export writes for this archive must be present in
// `directory` (any case) unless the options say otherwise; a missing one, an
// image that cannot be read or mapped onto the palette, a tile sheet of
// another size or a picture whose new size the archive cannot store refuses
// the whole import, naming the file.
TOutcome<TGraphicsImport> CollectGraphicsImport(const TGraphics& graphics, const std::string& directory,
                                                const TGraphicsImportOptions& options);
