// The names of the files a game keeps beside its map file. Each kind's files
// start with the kind's letter ("EGAGRAPH", "EGADICT", "EGAHEAD") or end
// with it ("GFXINFOE"); the map files have none ("MAPHEAD", "MAPDICT");
// all of them take the map file's suffix. Keen Dreams calls its EGA archive
// and its sound file after the game instead: "KDREAMS.EGA", "KDREAMS.AUD".
#pragma once

#include <string>

#include "game/graph_kind.h"

enum class TCompanion { Graph, Dict, Head, GfxInfo, MapHead, MapDict, Audio };

// The file's usual name for a map file whose suffix is `suffix` ("" for
// the bare stem): "EGAGRAPH.CK4", "GFXINFOE.CK4", "MAPHEAD.CK4", "AUDIO.CK4".
std::string CompanionName(TCompanion file, GraphKind kind, const std::string& suffix);
// Keen Dreams' own name of the file, "" when it has none.
std::string KeenDreamsName(TCompanion file, GraphKind kind);
// The file in dir (a path ending in "/"), whatever the case of its name on
// disk: the usual name, else Keen Dreams' name; "" when there is neither.
std::string FindCompanion(const std::string& dir, TCompanion file, GraphKind kind, const std::string& suffix);

// The page file beside the map file: "VSWAP" + suffix, else "GFXTILES" +
// suffix, in any case on disk; "" when there is neither.
std::string FindPageFile(const std::string& dir, const std::string& suffix);
