// The set-up the benchmarks of quillmap-export share: its commands run in
// the process with their output dropped, over a work directory that lives
// for the whole binary (log.txt inside it).
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

// The benchmark binary's own directory, removed at its end.
const TTempDir& BenchWork();

// args without the program's name, with the shipped Quillmap.INI; the exit status.
int RunExportQuietly(std::vector<std::string> args);
