// graphics: every graphic of the game, as the viewer's F4 writes them.
#include "cli/batch_run.h"
#include "cli/commands.h"

int RunGraphicsCommand(TBatchRun& run) {
    if (run.Options.Progress) run.Err << "Exporting graphics into " << run.Dir << " ..." << std::flush;
    ExportGameGraphics(run.Game, run.Graphics, run.Dir);
    if (run.Options.Progress) run.Err << " done.\n" << std::flush;
    return 0;
}
