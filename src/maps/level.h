// One level of a TED5-family map file: a 38-byte header at the level's offset
// (three plane offsets, three plane sizes, width, height, a 16-byte name) and
// three planes of Width x Height 16-bit values, each stored Carmack + RLEW
// (GAMEMAPS), RLEW only (MAPTEMP), or, header included, Huffman + RLEW with
// the map dictionary.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "maps/huffman.h"
#include "maps/maphead.h"
#include "platform/stream.h"

struct TGalaxyMap {
    uint16_t Width = 0;
    uint16_t Height = 0;
    std::string Name;  // at most 16 characters
    std::string Sig;   // no loader fills it
    // Plane 0 background tiles, 1 foreground tiles, 2 objects; the value of
    // column x, row y at x + y * Width.
    std::array<std::vector<uint16_t>, 3> Planes;
};

using TGalaxyMapPtr = std::shared_ptr<TGalaxyMap>;

// The largest Width x Height a level can have: the expanded plane's length in
// bytes is stored in a 16-bit word.
constexpr uint32_t kMaxLevelCells = 32767;

// Decodes level `level` (Carmack + RLEW when carmackized, else RLEW only),
// logging every step. Null, after a message box, for a null header or an
// unreadable source; null, after a log line, for a level header that lies
// outside the file or gives an implausible size.
TGalaxyMapPtr LoadMap(const Source& source, const TMapheadPtr& maphead, uint8_t level, bool carmackized);

// The same for a map file whose level headers and planes are Huffman-coded
// with the map dictionary `dict`, then RLEW-coded.
TGalaxyMapPtr LoadMapHuffman(const Source& source, const TMapheadPtr& maphead, const THuffTreePtr& dict,
                             uint8_t level);
