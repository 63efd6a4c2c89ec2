// How a run of quillmap-export behaves beyond its command line: the
// configuration it reads, where its log goes, whether it shows progress.
#pragma once

#include <cstdint>
#include <string>

// What a run of the all command held and did, for the caller that asks.
struct TExportTally {
    // The bound on the work its pool held in flight, and the most it held
    // at once (the pool's sizes: bytes of memory the items take).
    uint64_t BoundInFlight = 0;
    uint64_t PeakInFlight = 0;
};

struct TExportOptions {
    // The configuration read; "" for Quillmap.INI beside the program.
    std::string ConfigPath;
    // Make the program's directory current after the command line is read,
    // as the viewer does, so that log.txt is written beside the program.
    bool EnterProgramDirectory = true;
    // A progress line on the error stream while files are written (the
    // program asks for it when standard error is a terminal).
    bool Progress = false;
    // Filled in by the all command when given.
    TExportTally* Tally = nullptr;
};
