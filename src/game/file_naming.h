// The file names a game uses where they differ from the general rule (the
// map file GAMEMAPS or MAPTEMP, and its companions named by kind and taking
// the map file's suffix, companion_files.h). They are data, in the game's
// section of the configuration:
//
//   map_file = KDREAMS.MAP      the map file's own name (the batch search
//                               looks for the shipped ones as for GAMEMAPS.*)
//   file_suffix = .KDR          the suffix its other files take in place
//                               of the map file's
//   <stem>_file = KDREAMS.EGA   a companion's own name, keyed by the stem of
//                               its usual name: EGAGRAPH_file, AUDIO_file ...
//
// A game's naming is the one whose file_suffix its files take: the map file
// named map_file gives that suffix, and every file found after it is looked
// for under its usual name first, then under the game's own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/ini.h"

struct TFileNaming {
    std::string MapFile;  // upper case; "" for the general rule
    std::string Suffix;   // "." and upper case
    // The usual name's stem, upper case ("EGAGRAPH") -> the game's own name.
    std::map<std::string, std::string> Own;

    // The game's own name of the file whose usual stem is `stem` (any case);
    // "" when it uses the usual name.
    std::string OwnName(const std::string& stem) const;
};
using TFileNamings = std::vector<TFileNaming>;

// The namings of every known section with a map_file (game_knowledge.h):
// the configuration's over the shipped ones; config may be null.
TFileNamings KnownFileNamings(const TIniParser* config);
// The shipped configuration's alone, read once.
const TFileNamings& ShippedFileNamings();

// The naming of the map file named fileName (no directory, any case), or null.
const TFileNaming* NamingOfMapFile(const TFileNamings& namings, const std::string& fileName);
// The naming of a game whose files take `suffix` ("." and any case), or null.
const TFileNaming* NamingOfSuffix(const TFileNamings& namings, const std::string& suffix);
