// quillmap-export: the viewer's start-up without a window or a dialog,
// then one batch command: every level as the viewer's level images, the
// graphics export, a summary of the game found, levels as JSON or as Tiled
// maps.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct TExportOptions {
    // The configuration read; "" for Quillmap.INI beside the program.
    std::string ConfigPath;
    // Make the program's directory current after the command line is read,
    // as the viewer does, so that log.txt is written beside the program.
    bool EnterProgramDirectory = true;
    // A progress line on the error stream while files are written (the
    // program asks for it when standard error is a terminal).
    bool Progress = false;
};

// args: the process arguments, the program first. Returns the exit status:
// 0 success, 1 when something could not be read or written, 2 for a wrong
// command line.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const TExportOptions& options = {});

// One worker per core (at least one).
unsigned DefaultJobs();
// Runs job(0) .. job(count - 1) on up to `jobs` threads (1: on the caller's
// thread, in order); done(finished) after each job, one call at a time.
void RunJobs(size_t count, unsigned jobs, const std::function<void(size_t)>& job,
             const std::function<void(size_t)>& done);
