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

// What decoding a level has to tell its user, in the words of a message box.
struct TLevelMessage {
    std::string Text;
    bool Serious = false;  // an error: no level came of it
};

// A decoded level (null when none could be decoded) and its messages: the
// errors that left no level, and the warnings about damaged planes of one
// that was decoded all the same.
struct TLevelLoad {
    TGalaxyMapPtr Map;
    std::vector<TLevelMessage> Messages;
};

// No level, and the error that the map file at location cannot be read.
TLevelLoad UnreadableMapFile(const std::string& location);

// Decodes level `level` (Carmack + RLEW when carmackized, else RLEW only),
// logging every step. No level, with an error, for a null header or an
// unreadable source; no level, after a log line, for a level header that
// lies outside the file or gives an implausible size. A plane whose RLEW
// length does not match the level's size, or whose Carmack code stops
// before the plane is full, gives a warning.
TLevelLoad LoadMap(const Source& source, const TMapheadPtr& maphead, uint8_t level, bool carmackized);

// The same for a map file whose level headers and planes are Huffman-coded
// with the map dictionary `dict`, then RLEW-coded.
TLevelLoad LoadMapHuffman(const Source& source, const TMapheadPtr& maphead, const THuffTreePtr& dict,
                          uint8_t level);
