// The map header MAPHEAD (the RLEW tag shared by every plane of every level
// and the offsets of the 100 level headers in the map file) and the TileInfo
// data: one property byte per side of each masked 16x16 tile.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/stream.h"

// A map header has one offset for each of its 100 level slots, so a map
// file holds levels 0 to 99.
constexpr int kLevelSlots = 100;
// Bytes of the RLEW tag and the level offsets; TileInfo may follow them.
constexpr int64_t kMapheadBytes = 2 + 4 * int64_t{kLevelSlots};

struct TMaphead {
    uint16_t RLEW_Flag = 0;
    // Byte offset of each level's header; 0 (or -1) marks an absent level.
    std::array<int32_t, kLevelSlots> LevelOffsets{};
};

struct TTileInfo {
    // One byte per masked 16x16 tile, indexed by masked-tile number.
    std::vector<uint8_t> TopPlane;
    std::vector<uint8_t> RightPlane;
    std::vector<uint8_t> BottomPlane;
    std::vector<uint8_t> LeftPlane;
};

// The four side bytes of a masked tile's TileInfo; not present for a tile
// beyond the loaded planes.
struct TTileSides {
    bool present = false;
    uint8_t top = 0, right = 0, bottom = 0, left = 0;
};
TTileSides SidesOf(const TTileInfo& info, uint16_t tile);

using TMapheadPtr = std::shared_ptr<TMaphead>;
using TTileInfoPtr = std::shared_ptr<TTileInfo>;

// Reads the tag and as many whole offsets as the source holds (up to 100);
// a size other than 402 or 502 bytes is logged as a warning. Null when the
// source cannot be opened or does not even hold the tag.
TMapheadPtr LoadMaphead(const Source& source);

// Skips 2 x unmaskedCount bytes from the start of the source, then reads the
// top, right, bottom and left planes of maskedCount bytes each. Data that
// ends early leaves the rest zero and is logged as a warning. Null when the
// source cannot be opened.
TTileInfoPtr LoadTileInfo(const Source& source, uint16_t unmaskedCount, uint16_t maskedCount);
