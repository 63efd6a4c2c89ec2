// The commands of quillmap-export, each an entry of the command table with
// its handler.
#pragma once

#include <span>

#include "cli/command_line.h"

std::span<const TCommand> ExportCommands();

// The handlers; each returns the exit status (0, or 1 when something could
// not be read or written).
int RunLevelsCommand(TBatchRun& run);
int RunGraphicsCommand(TBatchRun& run);
int RunInfoCommand(TBatchRun& run);
int RunJsonCommand(TBatchRun& run);
int RunTmxCommand(TBatchRun& run);
int RunGraphicsImportCommand(TBatchRun& run);
int RunScanCommand(TBatchRun& run);
