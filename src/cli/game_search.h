// The games of a batch run over many: map files found in folders, and one
// distinct output folder name for each.
#pragma once

#include <string>
#include <vector>

#include "game/companion_files.h"  // IsMapFileName

// The map files under dir, searched through every folder below it:
// GAMEMAPS.*, MAPTEMP.* and KDREAMS.MAP in any case, sorted by path.
// Symbolic links to folders are not followed (no loops); folders that cannot
// be read are passed over.
std::vector<std::string> FindMapFiles(const std::string& dir);
// One output folder name per map file, in order: the name of the folder that
// holds it ("game" for none); a name already given (in any case) gets "-2",
// "-3"... until it is new.
std::vector<std::string> GameFolderNames(const std::vector<std::string>& maps);
// The path made absolute and normal (as given when that fails).
std::string AbsolutePath(const std::string& path);
