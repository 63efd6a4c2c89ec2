// quillmap-export's commands run inside the test, as the program runs them,
// with their standard output and error captured and log.txt kept out of
// the way.
#pragma once

#include <string>
#include <vector>

#include "cli/export_options.h"

struct TExportSettings {
    std::string Config{};   // the configuration read; "" for the shipped Quillmap.INI
    bool Progress = false;  // the progress line a terminal gets
    TExportTally* Tally = nullptr;
};

struct TExportRun {
    int Status = -1;
    std::string Out, Err;
    std::string Log;  // log.txt of the run
};

// args without the program's name: {"levels", map, dir, "--jobs", "2"}.
TExportRun Export(std::vector<std::string> args, const TExportSettings& settings = {});

// The shipped Quillmap.INI.
std::string ShippedConfigFile();
