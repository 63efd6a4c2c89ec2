// What the import commands share: the checks they open with, the folder
// read through the registry, the way back planned, the set committed once,
// and the lines printed. Each command names its folder and what it reads.
#pragma once

#include <string>

#include "cli/batch_run.h"
#include "names/edit_folder_names.h"
#include "roundtrip/way_back.h"

struct TWayBackCommand {
    const char* Name;     // "import"
    TEditScope Scope;     // what the folder holds
    const char* Label;    // how messages name the folder: "INDIR"
    const char* Purpose;  // what it must be: "the directory of the level files"
};

// The chosen levels of the map file, decoded for the way back (the
// decoder's messages told); none when one of them cannot be.
std::optional<std::vector<TOriginalLevel>> DecodedOriginals(TBatchRun& run);

// MAPFILE FOLDER OUTDIR of run.Line; the exit status.
int RunWayBackCommand(TBatchRun& run, const TWayBackCommand& command);
