// What the import commands share: the checks they open with, the folder
// read through the registry, the way back planned, the set committed once,
// and the lines printed. Each command names its folder and what it reads.
#pragma once

#include <string>

#include "cli/batch_run.h"
#include "names/edit_folder_names.h"

struct TWayBackCommand {
    const char* Name;     // "import"
    TEditScope Scope;     // what the folder holds
    const char* Label;    // how messages name the folder: "INDIR"
    const char* Purpose;  // what it must be: "the directory of the level files"
};

// MAPFILE FOLDER OUTDIR of run.Line; the exit status.
int RunWayBackCommand(TBatchRun& run, const TWayBackCommand& command);
