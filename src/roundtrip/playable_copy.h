// A playable copy of the game: its files, with the set the way back planned
// from an edit folder written over them, in a work folder of the user's
// cache (the game's own folder is never written), and the DOSBox
// configuration that runs it there: a window, fixed cycles, a Sound Blaster
// when the machine has sound, the folder mounted as C: and the game's
// program started, straight into a level through the game's own parameter
// where its section names one (play_level). Starting DOSBox is the caller's
// (platform/process.h).
#pragma once

#include <string>
#include <vector>

#include "base/outcome.h"
#include "game/loaded_game.h"
#include "platform/file_set.h"

struct TPlayProgram {
    std::string Executable;  // "KEEN4E.EXE", as the game's folder spells it
    std::string Line;        // what DOS runs: "KEEN4E.EXE /TEDLEVEL 1"
};

// The game's program from its section (executable, play_level), for level
// (-1: the game as shipped starts); refused when the section names none,
// the game's folder lacks it, or the game has no level parameter but a
// level is asked for.
TOutcome<TPlayProgram> PlayProgramOf(const TLoadedGame& game, int level);

// $XDG_CACHE_HOME/quillmap/play/<game> ($HOME/.cache when unset), <game>
// the game section's name in lower case (or the map file's suffix).
std::string PlayFolderOf(const TLoadedGame& game);

// The game's folder copied into folder (its regular files, the top level
// only) with files written over those of the same name in any case, as one
// set; what else folder holds (the game's saved games and settings of
// earlier runs) stays.
TStatus BuildPlayableCopy(const TLoadedGame& game, const std::vector<TOutputFile>& files, const std::string& folder);

// The DOSBox configuration: the folder as C:, the program line run, sound
// through a Sound Blaster 16 when `sound`.
std::string DosBoxConfiguration(const std::string& folder, const std::string& programLine, bool sound);

// Whether the machine has a sound device DOSBox can play on.
bool MachineHasSound();

// Everything before DOSBox starts: the program, the copy built, the
// configuration written beside it ("<folder>.conf"), the command to run.
struct TPlayLaunch {
    std::string Folder;
    std::string ConfigPath;
    std::string Line;                  // "KEEN4E.EXE /TEDLEVEL 1"
    std::vector<std::string> Command;  // DOSBox, -conf, ConfigPath
    size_t CopiedFiles = 0;            // files of the copy
};

// dosbox: the program given (--dosbox), or "" to look for "dosbox" in
// PATH; refused, naming what to install or pass, when there is none.
TOutcome<TPlayLaunch> PreparePlay(const TLoadedGame& game, const std::vector<TOutputFile>& files, int level,
                                  const std::string& dosbox);
