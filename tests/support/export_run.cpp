/*
 * Runs the export command in the test's own process. Export fills the options from the settings,
 * opens the log capture before calling RunExport, and returns both streams' text and the captured
 * log along with the status.
 */
#include "export_run.h"

#include <sstream>

#include "cli/export_commands.h"
#include "test_support.h"

std::string ShippedConfigFile() { return QUILLMAP_SHIPPED_CONFIG; }

ExportRun Export(std::vector<std::string> args, const ExportSettings& settings) {
    LogCapture log;
    std::ostringstream out, err;
    TExportOptions options;
    options.Progress = settings.progress;
    options.ConfigPath = settings.config.empty() ? ShippedConfigFile() : settings.config;
    options.EnterProgramDirectory = false;
    options.Tally = settings.tally;
    // The name takes the first place, so the caller's first argument becomes the second.
    args.insert(args.begin(), "quillmap-export");
    ExportRun run;
    run.status = RunExport(args, out, err, options);
    run.out = out.str();
    run.err = err.str();
    run.log = log.Text();
    return run;
}
