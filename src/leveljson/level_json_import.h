// A level read back from the JSON document that the json command writes for
// it, after the user edited it: its size, name and planes as a level of the
// map writer.
#pragma once

#include <string>

#include "leveljson/level_json_reader.h"
#include "maps/level.h"
#include "maps/map_writer.h"
#include "base/outcome.h"

// The name stays the original's while the document shows the name the
// export wrote for it. objectPlane is the plane of the game's objects (-1:
// none): an "objects" list that differs from that plane gives the plane
// when the plane still holds what the original held; the plane is taken
// when the list is still the original's; both edited so that they
// disagree is refused, as the edit of one would be lost. Refusals name the file.
TOutcome<TLevel> LevelFromJson(const TLevelJson& doc, const std::string& file, const TLevel& original,
                               int32_t objectPlane = -1);
