// The way back's commit: the rebuilt game files written into OUTDIR
// as one set (platform/file_set.h: all of them or none, one run at a time,
// a killed run's set put back by the next), never over one of the game's own
// files. The originals they rebuild are the bytes the loaded game keeps in
// its file origins (game/file_origins.h); their names come from
// OutputName (game/file_origins.h).
#pragma once

#include <string>
#include <vector>

#include "game/loaded_game.h"
#include "platform/file_set.h"
#include "base/outcome.h"

// Whether two paths name the same directory (or would, once created).
bool SameDirectory(const std::string& a, const std::string& b);

// Every file the game was read from: the map file, each companion file
// beside it, the executables its headers were copied out of, and every
// other file of its directory (a folder of links to the game reaches them).
std::vector<std::string> GameInputFiles(const TLoadedGame& game);

// Writes the files into dir as one set; refused when any name in dir is one
// of the game's input files by identity (through symbolic or hard links
// too) or dir is the game's directory. The reason of the first failure,
// naming the file.
TStatus CommitGameFiles(const TLoadedGame& game, const std::string& dir, const std::vector<TOutputFile>& files);
