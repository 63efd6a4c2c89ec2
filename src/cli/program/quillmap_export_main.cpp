/*
 * Runs the export on the command line's arguments inside RunGuarded, showing progress only when
 * standard error is a terminal.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/export_commands.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return RunGuarded([&] {
        TExportOptions options;
        options.Progress = isatty(STDERR_FILENO) != 0;
        return RunExport(args, std::cout, std::cerr, options);
    });
}
