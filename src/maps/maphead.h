// The map header MAPHEAD: the RLEW tag shared by every plane of every level
// and the offsets of the 100 level headers in the map file. TileInfo, which
// may follow them, is maps/tile_info.h's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <span>

#include "base/outcome.h"
#include "maps/tile_info.h"  // TileInfo, which may follow the header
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

using TMapheadPtr = std::shared_ptr<TMaphead>;

// The tag and as many whole offsets as the bytes hold (up to 100; the rest
// stay 0); fails when they do not even hold the tag.
TOutcome<TMaphead> ParseMaphead(std::span<const uint8_t> bytes);

// A level slot of the map header that holds a level (neither 0 nor -1).
bool UsableLevel(const TMaphead& head, int32_t level);

// Reads the tag and as many whole offsets as the source holds (up to 100);
// a size other than 402 or 502 bytes is logged as a warning. Fails, naming
// the source, when it cannot be opened or does not even hold the tag.
TOutcome<TMapheadPtr> LoadMaphead(const TSource& source);
