// The viewer's main routine: the configuration and the window settings,
// the choice of the map file, the game loading, then the hand-over to the
// viewer.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/viewer_state.h"

// Everything from reading the configuration to the hand-over: fills state.
// args: the process arguments, the program itself first. configPath is read
// relative to the current directory (the program's own after ProgramStart).
// False when the program ends during start-up (each such end is decided
// by the game loader, after its message box); true: hand state over to the viewer.
bool RunStartup(const std::vector<std::string>& args, TViewerState& state,
                const std::string& configPath = "Quillmap.INI");

// What the viewer says on standard error (and in the log) when there is no
// display to show its window on.
extern const char* const kNoDisplayMessage;

// The whole run, as the program's main calls it; returns the exit status
// (1 without a display).
int RunQuillmap(const std::vector<std::string>& args, std::ostream& err);
