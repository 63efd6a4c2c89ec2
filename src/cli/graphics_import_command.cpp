// graphics-import: an export of all graphics, edited in any image editor,
// written back as the game's graphics archive, header and dictionary (and
// its layout file when it has one) under the game's names, and, for a game
// with a page file, its walls, sprites and sounds back as the page file.
#include "cli/commands.h"
#include "cli/way_back_run.h"

int RunGraphicsImportCommand(TBatchRun& run) {
    return RunWayBackCommand(
        run, {"graphics-import", TEditScope::Graphics, "the export directory", "the directory `graphics` wrote"});
}
