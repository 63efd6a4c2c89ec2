// import: an edit folder written back into the game's files: the levels
// edited in Tiled (or as JSON) into the game's map format, the TileInfo its
// tilesets edit, and, in its `graphics` and `audio` folders, an edited
// graphics or audio export. Everything is read and checked, and the new
// files built, before anything is written; a refusal writes nothing, not
// even OUTDIR.
#include "cli/commands.h"
#include "cli/way_back_run.h"

int RunImportCommand(TBatchRun& run) {
    return RunWayBackCommand(run, {"import", TEditScope::Levels, "INDIR", "the directory of the level files"});
}
