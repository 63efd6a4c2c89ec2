// quillmap-export: the viewer's game loading without a window or a dialog,
// then one batch command: every level as the viewer's level images, the
// graphics export, a summary of the game found, levels as JSON or as Tiled
// maps.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/export_options.h"

// args: the process arguments, the program first. Returns the exit status:
// 0 success, 1 when something could not be read or written, 2 for a wrong
// command line.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const TExportOptions& options = {});
