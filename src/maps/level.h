// One level of a TED5-family map file as plain data: what the map reader
// gives and the map writer takes. Its three planes hold Width x Height
// 16-bit values each; a map file stores each plane Carmack + RLEW
// (GAMEMAPS), RLEW only (MAPTEMP), or, its level header included,
// Huffman + RLEW with the map dictionary.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/outcome.h"

struct TLevel {
    uint16_t Width = 0;
    uint16_t Height = 0;
    std::string Name;  // at most 16 bytes
    // Plane 0 background tiles, 1 foreground tiles, 2 objects (Wolfenstein
    // 3-D: 0 walls, 1 things); the value of column x, row y at x + y * Width.
    // The writer stores an empty plane as absent (offset 0).
    std::array<std::vector<uint16_t>, 3> Planes;

    bool operator==(const TLevel&) const = default;
};

using TLevelPtr = std::shared_ptr<TLevel>;

// How a map file stores its levels.
enum class TMapEncoding { Carmack, RlewOnly, Huffman };

// The largest Width x Height a level can have: the expanded plane's length in
// bytes is stored in a 16-bit word.
constexpr uint32_t kMaxLevelCells = 32767;

// Every plane holds Width x Height values.
bool HasWholePlanes(const TLevel& level);

// Whether the level can be stored, or why not: its size (at least one tile,
// at most kMaxLevelCells), planes of Width x Height values or empty, a name
// of at most 16 bytes.
TStatus CheckStorable(const TLevel& level);
