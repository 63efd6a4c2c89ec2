// graphics: every graphic of the game, as the viewer's F4 writes them.
#include "cli/batch_run.h"
#include "cli/commands.h"

// Every file that could not be written is named; chunks of the archive that
// gave no file (damaged, or outside the layout worked out) are counted and
// the first of them named. Either makes the run a failure.
int RunGraphicsCommand(TBatchRun& run) {
    if (run.Options.Progress) run.Err << "Exporting graphics into " << run.Dir << " ..." << std::flush;
    TWriteReport report;
    ExportGameGraphics(run.Game, run.Graphics, run.Dir, report);
    if (run.Options.Progress) run.Err << " done.\n" << std::flush;
    for (const std::string& warning : report.Warnings()) run.Err << warning << "\n";
    PrintUnwritten(run, report, std::string(kProgram) + ": ");
    if (!report.Unwritten().empty())
        run.Err << kProgram << ": " << report.UnwrittenSummary() << ", " << report.Written() << " written\n";
    const std::string skipped = report.SkippedSummary("chunk");
    if (!skipped.empty()) run.Err << kProgram << ": " << skipped << ": damaged or outside the graphics layout\n";
    return report.Ok() ? 0 : 1;
}
