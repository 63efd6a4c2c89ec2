// quillmap-export's commands run inside the test, as the program runs them,
// with their standard output and error captured and log.txt kept out of
// the way.
#pragma once

#include <string>
#include <vector>

#include "cli/export_options.h"

struct ExportSettings {
    std::string config{};   // the configuration read; "" for the shipped Quillmap.INI
    bool progress = false;  // the progress line a terminal gets
    TExportTally* tally = nullptr;
};

struct ExportRun {
    int status = -1;
    std::string out, err;
    std::string log;  // log.txt of the run
};

// args without the program's name: {"levels", map, dir, "--jobs", "2"}.
ExportRun Export(std::vector<std::string> args, const ExportSettings& settings = {});

// The shipped Quillmap.INI.
std::string ShippedConfigFile();
