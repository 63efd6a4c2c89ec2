// A program run as a child process, the way a user's shell runs it: its
// own arguments (no shell between), working directory and environment, its
// standard output and error captured, its exit status and the most memory
// it held.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct TChildOptions {
    std::string Cwd{};                                       // "" for the test's own
    std::vector<std::pair<std::string, std::string>> Env{};  // set, over the test's environment
    std::vector<std::string> Unset{};                        // removed from the environment
    bool MergeErr = false;                                   // standard error into the output, in order
};

struct TChildRun {
    int Status = -1;  // the exit status; -1 when it did not exit (a signal)
    std::string Out, Err;
    long PeakKb = 0;  // its peak resident size (getrusage's ru_maxrss)
};

// argv[0] is the program's path. A program that cannot be started exits 127.
TChildRun RunChild(const std::vector<std::string>& argv, const TChildOptions& options = {});
