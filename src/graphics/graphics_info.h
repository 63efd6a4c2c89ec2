// GFXINFO: the layout of a graphics archive, 23 unsigned 16-bit
// little-endian values (46 bytes) in the order of the fields below. The
// layout detection checks them against the archive and corrects them in its copy.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/outcome.h"
#include "platform/stream.h"

class TGraphicsInfo {
public:
    uint16_t Tile8Count = 0;
    uint16_t Tile8MCount = 0;
    uint16_t Tile16Count = 0;
    uint16_t Tile16MCount = 0;
    uint16_t Tile32Count = 0;
    uint16_t Tile32MCount = 0;
    uint16_t Tile8Start = 0;
    uint16_t Tile8MStart = 0;
    uint16_t Tile16Start = 0;
    uint16_t Tile16MStart = 0;
    uint16_t Tile32Start = 0;
    uint16_t Tile32MStart = 0;
    uint16_t PicCount = 0;
    uint16_t PicMCount = 0;
    uint16_t SpriteCount = 0;
    uint16_t PicStart = 0;
    uint16_t PicMStart = 0;
    uint16_t SpriteStart = 0;
    uint16_t PicInfo = 0;
    uint16_t PicMInfo = 0;
    uint16_t SpriteInfo = 0;
    uint16_t ExternCount = 0;
    uint16_t ExternStart = 0;
};

using TGraphicsInfoPtr = std::shared_ptr<TGraphicsInfo>;

constexpr int kGraphicsInfoValues = 23;

// The names of the twelve tile values in log lines and configuration keys,
// in the order Tile8Count .. Tile32MCount, then Tile8Start .. Tile32MStart.
extern const std::array<const char*, 12> kTileValueNames;

// The fields in file order, for loaders and writers of the 46 bytes.
uint16_t TGraphicsInfo::*const* GraphicsInfoFields();

// The first 46 bytes of the source; fails when it cannot be opened or read.
// A shorter source leaves the values it does not reach at 0.
TOutcome<TGraphicsInfoPtr> LoadGraphicsInfo(const TSource& source);
