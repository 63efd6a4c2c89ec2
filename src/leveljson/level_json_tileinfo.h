// The TileInfo a level's JSON document states: its "tileinfo" list (the
// masked tiles the level's foreground uses) and "tileinfo_unmasked" list
// (the unmasked tiles its background uses), as the json command writes them
// (leveljson/level_json_writer.h). A listed tile takes the values its entry
// gives, 0 for a plane the entry leaves out; a tile not listed keeps what it
// has; keys that are no plane of the game's TileInfo are ignored.
#pragma once

#include <string>

#include "leveljson/level_json_reader.h"
#include "maps/tile_info.h"
#include "base/outcome.h"

// Sets info from the document's lists; false when it has none. A value that
// does not fit its plane is refused, naming the file, list entry and key.
TOutcome<bool> TileInfoFromJson(const TLevelJson& doc, const std::string& file, TTileInfo& info);
