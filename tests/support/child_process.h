// A program run as a child process, the way a user's shell runs it: its
// own arguments (no shell between), working directory and environment, its
// standard output and error captured, its exit status and the most memory
// it held.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ChildOptions {
    std::string cwd{};                                       // "" for the test's own
    std::vector<std::pair<std::string, std::string>> env{};  // set, over the test's environment
    std::vector<std::string> unset{};                        // removed from the environment
    bool mergeErr = false;                                   // standard error into the output, in order
};

struct ChildRun {
    int status = -1;  // the exit status; -1 when it did not exit (a signal)
    std::string out, err;
    long peakKb = 0;  // its peak resident size (getrusage's ru_maxrss)
};

// argv[0] is the program's path. A program that cannot be started exits 127.
ChildRun RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});
