// The names of the files a game keeps beside its map file. Each kind's files
// start with the kind's letter ("EGAGRAPH", "EGADICT", "EGAHEAD") or end
// with it ("GFXINFOE"); the map files have none ("MAPHEAD", "MAPDICT");
// all of them take the map file's suffix. That is the general rule; a game
// that names some of its files otherwise has a naming (file_naming.h), and
// those files are looked for under the usual name first, then its own.
#pragma once

#include <string>

#include "game/file_naming.h"
#include "game/file_origins.h"
#include "game/graph_kind.h"
#include "platform/stream.h"

// AudioHead and AudioDict: the Huffman-coded audio archive's header and
// dictionary, the audio files a game may keep in its executable.
enum class TCompanion { Graph, Dict, Head, GfxInfo, MapHead, MapDict, Audio, AudioHead, AudioDict };

// The file's usual name for a map file whose suffix is `suffix` ("" for
// the bare stem): "EGAGRAPH.CK4", "GFXINFOE.CK4", "MAPHEAD.CK4", "AUDIO.CK4".
std::string CompanionName(TCompanion file, TGraphKind kind, const std::string& suffix);
// The game's own name of the file in its naming (null for none); "" when it
// has none.
std::string OwnCompanionName(TCompanion file, TGraphKind kind, const TFileNaming* naming);
// The file in dir (a path ending in "/"), whatever the case of its name on
// disk: the usual name, else the game's own; "" when there is neither.
std::string FindCompanion(const std::string& dir, TCompanion file, TGraphKind kind, const std::string& suffix,
                          const TFileNaming* naming);

// The page file beside the map file: "VSWAP" + suffix, else "GFXTILES" +
// suffix, in any case on disk; "" when there is neither.
std::string FindPageFile(const std::string& dir, const std::string& suffix);

// The companion file read once, its bytes kept in origin, and a stream over
// them; null when there is no such file. origin gets the file's usual name
// in any case, and its path and bytes when the file is found. A file that is
// found but cannot be read (or is larger than any game file) is logged and
// counts as missing.
TStreamPtr OpenCompanion(const std::string& dir, TCompanion file, TGraphKind kind, const std::string& suffix,
                         const TFileNaming* naming, TFileOrigin& origin);

// Whether a file name (without directory) is a map file's: GAMEMAPS.* or
// MAPTEMP.* in any case, or the map_file of a naming (by default the shipped
// configuration's: the batch search looks for games before it reads any
// configuration).
bool IsMapFileName(const std::string& name, const TFileNamings& namings = ShippedFileNamings());
// Whether a file name (without directory) is the companion's of any suffix
// ("EGAGRAPH.CK6" for the EGA archive) or any naming's own name of it.
bool NamesCompanion(const std::string& name, TCompanion file, TGraphKind kind, const TFileNamings& namings);
