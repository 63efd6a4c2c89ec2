/*
 * Turns the test's settings into export options, calls RunExport in this process and collects its
 * status, streams and log. The log capture is created first so that it spans the whole run.
 */
#include "export_run.h"

#include <sstream>

#include "cli/export_commands.h"
#include "test_support.h"

std::string ShippedConfigFile() { return QUILLMAP_SHIPPED_CONFIG; }

TExportRun Export(std::vector<std::string> args, const TExportSettings& settings) {
    TLogCapture log;
    std::ostringstream out, err;
    TExportOptions options;
    options.Progress = settings.Progress;
    options.ConfigPath = settings.Config.empty() ? ShippedConfigFile() : settings.Config;
    options.EnterProgramDirectory = false;
    options.Tally = settings.Tally;
    // RunExport gets the program's name first, as in a main function's argv.
    args.insert(args.begin(), "quillmap-export");
    TExportRun run;
    run.Status = RunExport(args, out, err, options);
    run.Out = out.str();
    run.Err = err.str();
    run.Log = log.Text();
    return run;
}
