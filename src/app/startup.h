// The program's main routine, from start-up to the end of the run.
#pragma once

#include <string>
#include <vector>

// args: the process arguments, the program itself first. Returns the exit status.
int RunQuillmap(const std::vector<std::string>& args);
