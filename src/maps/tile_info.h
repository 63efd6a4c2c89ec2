// TileInfo: the game's table of one property byte per 16x16 tile and plane,
// kept by the games after their map header (the tail of MAPHEAD, a copy in
// the executable, or a file of its own).
//
// Two layouts occur. The Keen games' (Keen Dreams, Keen 4 to 6) hold, in
// this order, two planes over the unmasked tiles (the animation time of
// each frame in tics, and the signed step from a tile to the next frame of
// its animation) and up to seven over the masked tiles (the top, right,
// bottom and left sides, the animation step, the behaviour byte and the
// animation time). Keen Dreams' map header keeps 100 bytes of level header
// sizes before its TileInfo (the tinf table starts at byte 502, the other
// games' at 402). Catacomb 3-D keeps only the animation step of each
// unmasked tile (216 bytes; its door tiles 18 to 33 step +1 and -1 between
// their two frames).
//
// The bytes as read are kept, so that the table is written back where it
// came from with every byte the planes do not cover (the lead, anything
// after the planes) as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "base/outcome.h"

enum class TTileInfoTiles { Unmasked, Masked };

enum class TTileInfoLayout {
    Keen,           // speed and step of the unmasked tiles, then sides, step, behaviour and speed of the masked
    AnimationOnly,  // the step of each unmasked tile only (Catacomb 3-D)
};

struct TTileInfo {
    // One byte per unmasked 16x16 tile.
    std::vector<uint8_t> UnmaskedSpeed;      // tics each frame of an animation shows
    std::vector<uint8_t> UnmaskedAnimation;  // signed step to the next frame's tile; 0: not animated
    // One byte per masked 16x16 tile, indexed by masked-tile number.
    std::vector<uint8_t> TopPlane;
    std::vector<uint8_t> RightPlane;
    std::vector<uint8_t> BottomPlane;
    std::vector<uint8_t> LeftPlane;
    std::vector<uint8_t> MaskedAnimation;  // signed step to the next frame's tile
    std::vector<uint8_t> Behaviour;        // bit 7: drawn in front of sprites; bits 0-6: what the tile does
    std::vector<uint8_t> MaskedSpeed;      // tics each frame shows

    TTileInfoLayout Layout = TTileInfoLayout::Keen;
    int64_t Lead = 0;  // bytes before the first plane
    // The tile counts the planes were laid out by; -1 for a table made in
    // memory, whose planes' own sizes stand for them.
    int32_t UnmaskedCount = -1, MaskedCount = -1;
    std::vector<uint8_t> Bytes;  // the data as read; empty for a table made in memory
};

// One plane of a layout: where its values are kept, which tiles it
// describes and the name it has in Tiled's tile properties and the JSON
// documents.
struct TTileInfoPlane {
    std::vector<uint8_t> TTileInfo::*Values;
    TTileInfoTiles Tiles;
    const char* Name;
    // A signed step to the tile of the animation's next frame: written as
    // that tile's number ("animation_next"), read back as the step.
    bool Step = false;
    // One of the four sides, which the documents always list for a tile
    // they list.
    bool Side = false;
};

// The planes of a layout in the order the data holds them.
std::span<const TTileInfoPlane> TileInfoPlanes(TTileInfoLayout layout);
// Whether the table has a plane over these tiles.
bool HasTileInfoPlanes(const TTileInfo& info, TTileInfoTiles tiles);

// The number of the tile the animation step of tile leads to.
int32_t NextAnimationTile(int32_t tile, uint8_t step);
// The step from tile to next; none when it does not fit a signed byte.
std::optional<uint8_t> AnimationStep(int32_t tile, int32_t next);

// Sets a plane's value of a tile as a document states it (a byte; for a
// step, the next tile's number); the reason, without a place, when the tile
// is beyond the plane or the value does not fit.
TStatus SetTileInfoValue(TTileInfo& info, const TTileInfoPlane& plane, int64_t tile, int64_t value);
// The plane of that name over these tiles in the table's layout; null for none.
const TTileInfoPlane* FindTileInfoPlane(const TTileInfo& info, TTileInfoTiles tiles, const std::string& name);
// Takes into merged every value in which stated differs from original; a
// value that an earlier statement already changed to something else is
// refused, naming the plane, the tile and `source`.
TStatus MergeTileInfoEdits(const TTileInfo& original, const TTileInfo& stated, const std::string& source,
                           TTileInfo& merged);

// The four side bytes of a masked tile's TileInfo; not present for a tile
// beyond the loaded planes.
struct TTileSides {
    bool Present = false;
    uint8_t Top = 0, Right = 0, Bottom = 0, Left = 0;
};
TTileSides SidesOf(const TTileInfo& info, uint16_t tile);

using TTileInfoPtr = std::shared_ptr<TTileInfo>;

// Reads the whole source and lays the planes out by its size (unmaskedCount
// U and maskedCount M tiles): exactly U bytes are Catacomb 3-D's steps;
// otherwise the Keen layout, after a lead of 100 bytes when the data is that
// much longer than a whole Keen table (2U + 7M or 2U + 6M bytes). The four
// sides always have M bytes; data that ends before them leaves the rest zero
// and is logged as a warning; every other plane is there only when the data
// reaches it. With wallsOnly (a game that places no masked tiles, as the
// Catacomb games) the data is the unmasked tiles' steps whatever its size:
// bytes after them are kept as they are. Fails, naming the source, when it
// cannot be opened or is far larger than any TileInfo.
TOutcome<TTileInfoPtr> LoadTileInfo(const TSource& source, uint16_t unmaskedCount, uint16_t maskedCount,
                                    bool wallsOnly = false);

// The table's bytes with every plane written at its place over the bytes it
// was read from (zeros for a table made in memory); the lead and whatever
// follows the planes stay as they are. A plane value beyond the data read
// (a table cut short) cannot be written: the reason, naming the plane and tile.
TOutcome<std::vector<uint8_t>> TileInfoBytes(const TTileInfo& info);
// Writes the planes' bytes over dest, the bytes the table was read from
// (the map header's tail, the file, the executable's range), from the
// first plane on: the lead in dest is left as it is, so a map header whose
// level header sizes were just rewritten keeps them.
TStatus WriteTileInfoPlanes(const TTileInfo& info, std::span<uint8_t> dest);
