// The object sprite table: which sprite of the graphics archive, moved by
// which pixel offset, stands for each object number of a level's plane 2.
// It is read from an INI section ("max_object", "object<i>.sprite",
// "object<i>.xoff", "object<i>.yoff", "object<i>.name"; for a game that
// draws its actors as pictures, "object<i>.picture" and
// "picture_background"; "object<i>.mark", the direction ("north", "east",
// "south", "west") marked on an object whose game has no picture of it
// facing that way).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/ini.h"

// The direction an object faces, as its picture's mark shows it.
enum TFacing : int32_t { kFacingNorth = 0, kFacingEast = 1, kFacingSouth = 2, kFacingWest = 3 };

struct TObjectSpriteInfo {
    int32_t MaxObject = 0;               // highest object number; -1 for an empty table
    std::vector<int32_t> SpriteNumbers;  // index among the archive's sprites, -1 for none
    std::vector<int32_t> SpriteXOffs;
    std::vector<int32_t> SpriteYOffs;
    std::vector<std::string> Names;       // what each object is; "" when not given
    std::vector<int32_t> PictureNumbers;  // index among the archive's pictures, -1 for none
    int32_t PictureBackground = -1;       // colour left out of those pictures, -1 for none
    std::vector<int32_t> Marks;           // the TFacing marked on each object's picture, -1 for none

    // The name of object o; "" outside the table.
    const std::string& NameOf(uint16_t o) const;
};

using TObjectSpriteInfoPtr = std::shared_ptr<TObjectSpriteInfo>;

// ini may be null (empty table). An empty or missing section gives MaxObject
// -1; a negative "max_object" is kept and gives no entries; a value above 65535 (the largest object
// number a plane can hold) is cut down to 65535. Offsets are held within
// ±2^20 pixels (beyond any level). A mark that names no direction is none.
TObjectSpriteInfoPtr LoadObjectSprites(TIniParser* ini, const std::string& section);
