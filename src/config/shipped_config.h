// The configuration shipped with the program (data/Quillmap.INI), built into
// it. What the programs read is the file beside them and the user's file over
// it; the built-in copy is the game knowledge every run has even when that
// file is missing or empty: the games' own file names and their audio
// layouts. It is read once, on first use.
#pragma once

#include "config/ini.h"

const TIniParser& ShippedConfiguration();
