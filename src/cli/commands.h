// The commands of quillmap-export, each an entry of the command table with
// its handler.
#pragma once

#include <span>

#include <string>

#include "cli/batch_run.h"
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
int RunImportCommand(TBatchRun& run);
int RunPlayCommand(TBatchRun& run);
int RunScanCommand(TBatchRun& run);
int RunAudioCommand(TBatchRun& run);
int RunAudioImportCommand(TBatchRun& run);
// Opens its games itself: run.Game is empty and run.Dir "".
int RunAllCommand(TBatchRun& run);

// The files of one level or one game that the commands share with all.
// The levels command's images of a level into run.Dir.
void WriteLevelImages(const TBatchRun& run, const TDecodedLevel& level, TWriteReport& report);
