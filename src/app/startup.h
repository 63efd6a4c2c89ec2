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

// The map file requester's title and its filter (the map files first, in
// any case: GAMEMAPS.*, MAPTEMP.*, Keen Dreams' *.MAP).
extern const char* const kMapRequesterTitle;
extern const char* const kMapFileFilter;

// The map file argument as the viewer opens it: a relative path that names
// a file under startDir (where the program was started) becomes that
// file's path; anything else is left as typed (and is then looked for in
// the program's directory).
std::string TypedMapPath(const std::string& arg, const std::string& startDir);

// What the viewer says on standard error (and in the log) when there is no
// display to show its window on.
extern const char* const kNoDisplayMessage;

// The whole run, as the program's main calls it; returns the exit status:
// 0 after the viewer's window was closed, 1 for every start that failed
// (no display, no map file chosen, a file that is no game, a refusal, no
// window, no tile graphics).
int RunQuillmap(const std::vector<std::string>& args, std::ostream& err);
