/*
 * Turns a game's tile property bytes into one vector per property and back again. A table of plane
 * descriptors, kept in data order, drives loading, lookup, edits and writing, and byte offsets
 * come from adding up plane sizes along it. LoadTileInfo derives the layout and lead from the byte
 * count and stores them with the tile counts, and WriteTileInfoPlanes relies on those fields to
 * find the same places again. An empty vector stands for a plane the table does not have. Edits
 * change only the vectors; TileInfoBytes lays them over a copy of the bytes as read.
 */
#include "maps/tile_info.h"

#include <algorithm>
#include <array>

#include "config/log.h"

namespace {
using TU = TTileInfoTiles;

// The Keen games' tinf table (Keen Dreams' and Keen 4's ID_CA.H: SPEED,
// ANIM, NORTHWALL, EASTWALL, SOUTHWALL, WESTWALL, MANIM, INTILE, MSPEED).
constexpr std::array<TTileInfoPlane, 9> kKeenPlanes = {{
    {&TTileInfo::UnmaskedSpeed, TU::Unmasked, "animation_time"},
    {&TTileInfo::UnmaskedAnimation, TU::Unmasked, "animation_next", true},
    {&TTileInfo::TopPlane, TU::Masked, "top", false, true},
    {&TTileInfo::RightPlane, TU::Masked, "right", false, true},
    {&TTileInfo::BottomPlane, TU::Masked, "bottom", false, true},
    {&TTileInfo::LeftPlane, TU::Masked, "left", false, true},
    {&TTileInfo::MaskedAnimation, TU::Masked, "animation_next", true},
    {&TTileInfo::Behaviour, TU::Masked, "behaviour"},
    {&TTileInfo::MaskedSpeed, TU::Masked, "animation_time"},
}};
// Catacomb 3-D's MAPSC3D.H: ANIM at 402, right after the level offsets.
constexpr std::array<TTileInfoPlane, 1> kAnimationPlanes = {{
    {&TTileInfo::UnmaskedAnimation, TU::Unmasked, "animation_next", true},
}};

// Keen Dreams' map header keeps a byte for each level's coded header size
// between the level offsets and its TileInfo.
constexpr int64_t kHeaderSizesLead = 100;
// A TileInfo larger than this is no TileInfo (the largest possible, nine
// planes of 65535 tiles, is under 600 KiB).
constexpr int64_t kMaxTileInfoBytes = int64_t{64} << 20;

int64_t PlaneSize(const TTileInfoPlane& p, int64_t unmasked, int64_t masked) {
    return p.Tiles == TU::Unmasked ? unmasked : masked;
}

// The bytes each plane takes in the data: the counts it was read with, or
// for a table made in memory the largest plane of each kind.
int64_t PlaneSpan(const TTileInfo& info, const TTileInfoPlane& p) {
    const int32_t count = p.Tiles == TU::Unmasked ? info.UnmaskedCount : info.MaskedCount;
    if (count >= 0) return count;
    // Planes of one kind take equal room even where one is shorter or empty: with sides of 20
    // tiles and no behaviour values, the behaviour plane still spans 20 bytes.
    size_t most = 0;
    for (const TTileInfoPlane& q : TileInfoPlanes(info.Layout))
        if (q.Tiles == p.Tiles) most = std::max(most, (info.*(q.Values)).size());
    return static_cast<int64_t>(most);
}
}  // namespace

std::span<const TTileInfoPlane> TileInfoPlanes(TTileInfoLayout layout) {
    if (layout == TTileInfoLayout::AnimationOnly) return kAnimationPlanes;
    return kKeenPlanes;
}

// A plane that loading left out is an empty vector, so one filled plane of the kind is enough for
// a yes.
bool HasTileInfoPlanes(const TTileInfo& info, TTileInfoTiles tiles) {
    for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout))
        if (p.Tiles == tiles && !(info.*(p.Values)).empty()) return true;
    return false;
}

// The byte is read as signed, so 255 is a step of -1 and tile 19 leads to 18. The sum is not held
// to the tile count and can be negative.
int32_t NextAnimationTile(int32_t tile, uint8_t step) { return tile + static_cast<int8_t>(step); }

std::optional<uint8_t> AnimationStep(int32_t tile, int32_t next) {
    const int32_t step = next - tile;
    // Tested at full width before narrowing, since a step of 128 would otherwise wrap to -128 and
    // point backwards.
    if (step < -128 || step > 127) return std::nullopt;
    return static_cast<uint8_t>(static_cast<int8_t>(step));
}

TOutcome<TTileInfoPtr> LoadTileInfo(const TSource& source, uint16_t unmaskedCount, uint16_t maskedCount,
                                    bool wallsOnly) {
    using TR = TOutcome<TTileInfoPtr>;
    const std::string where = source.Location().empty() ? "the TileInfo" : source.Location();
    TOpenedSource in(source, TOpenMode::Read);
    if (!in) return TR::Fail(where + ": cannot be opened");
    // The whole source, wherever the stream stands; only up to its size: a
    // growable memory stream would hand out the bytes of its block past it.
    const int64_t size = in->Size();
    if (size > kMaxTileInfoBytes)
        return TR::Fail(where + ": " + std::to_string(size) + " bytes are more than any TileInfo holds");
    auto info = std::make_shared<TTileInfo>();
    info->Bytes.resize(static_cast<size_t>(size));
    in->Seek(0);
    int64_t got = 0;
    // One Read may deliver less than asked for, so reading goes on until the size is reached or
    // nothing more comes.
    while (got < size) {
        const int64_t n = in->Read(info->Bytes.data() + got, size - got);
        if (n <= 0) break;
        got += n;
    }
    // From here on the bytes that really arrived decide the layout, not the size the stream
    // reported.
    info->Bytes.resize(static_cast<size_t>(got));
    const int64_t u = unmaskedCount, m = maskedCount;
    info->UnmaskedCount = unmaskedCount;
    info->MaskedCount = maskedCount;
    const int64_t whole = 2 * u + 7 * m, withoutSpeed = 2 * u + 6 * m;
    // With wallsOnly the size does not matter, but a count of zero unmasked tiles still falls
    // through to the Keen layout.
    if ((wallsOnly && u > 0) || (got == u && u > 0 && got < 2 * u + 4 * m)) {
        // Both exact Keen sizes are ruled out before a lead is considered. With 100 masked tiles
        // the two sizes differ by exactly 100, so a whole table without a lead would otherwise
        // pass for a shorter one with it.
        info->Layout = TTileInfoLayout::AnimationOnly;
    } else if (got != whole && got != withoutSpeed &&
               (got - kHeaderSizesLead == whole || got - kHeaderSizesLead == withoutSpeed)) {
        info->Lead = kHeaderSizesLead;
    }
    int64_t at = info->Lead;
    for (const TTileInfoPlane& p : TileInfoPlanes(info->Layout)) {
        const int64_t count = PlaneSize(p, u, m);
        std::vector<uint8_t>& values = (*info).*(p.Values);
        // A plane the data reaches only in part gets its full count, with zeros after the bytes
        // present. One that starts at or past the end stays empty, which the lookups take as
        // absent, unless it is a side.
        if (at < got || p.Side) {
            values.assign(static_cast<size_t>(count), 0);
            // With 10 unmasked and 20 masked tiles and 95 bytes, the left side starts at 80 and
            // takes 15 bytes. For a side that starts past the end the difference is negative and
            // clamps to 0, while the smaller of the two offsets keeps the source iterator within
            // the data.
            const int64_t have = std::clamp<int64_t>(got - at, 0, count);
            std::copy_n(info->Bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, got)), have, values.begin());
        }
        at += count;
    }
    const int64_t sidesEnd = info->Lead + 2 * u + 4 * m;
    if (info->Layout == TTileInfoLayout::Keen && got < sidesEnd)
        LogWriteLine("WARNING: TileInfo is sized " + std::to_string(got) + " bytes, but I expected " +
                     std::to_string(sidesEnd) + " bytes!");
    return info;
}

// Bytes are written as the walk goes, so after a failure dest already holds the values that came
// before the refused one.
TStatus WriteTileInfoPlanes(const TTileInfo& info, std::span<uint8_t> dest) {
    int64_t at = info.Lead;
    const int64_t size = static_cast<int64_t>(dest.size());
    for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout)) {
        const std::vector<uint8_t>& values = info.*(p.Values);
        const int64_t count = std::min(static_cast<int64_t>(values.size()), PlaneSpan(info, p));
        for (int64_t k = 0; k < count; ++k) {
            const uint8_t v = values[static_cast<size_t>(k)];
            // Zeros past the end are passed over because loading pads a cut plane with them; only
            // a value set there afterwards is refused. In a 95-byte table whose left side starts
            // at 80, tile 14 is the last that can be stored.
            if (at + k < size) {
                dest[static_cast<size_t>(at + k)] = v;
            } else if (v != 0) {
                return TStatus::Fail(std::string("TileInfo ") + p.Name + " of " +
                                     (p.Tiles == TU::Unmasked ? "unmasked" : "masked") + " tile " + std::to_string(k) +
                                     " lies beyond the game's TileInfo (" + std::to_string(size) +
                                     " bytes), so it cannot be written");
            }
        }
        // Moves on by the plane's full span even when its vector is empty or short, so later
        // planes keep their offsets.
        at += PlaneSpan(info, p);
    }
    return TStatus::Ok();
}

TOutcome<std::vector<uint8_t>> TileInfoBytes(const TTileInfo& info) {
    std::vector<uint8_t> bytes = info.Bytes;
    // Without bytes to write over, a zeroed buffer is sized from the lead and the spans of the
    // layout's planes.
    if (bytes.empty()) {
        int64_t end = info.Lead;
        for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout)) end += PlaneSpan(info, p);
        bytes.assign(static_cast<size_t>(end), 0);
    }
    QUILL_TRY(WriteTileInfoPlanes(info, bytes));
    return bytes;
}

TStatus SetTileInfoValue(TTileInfo& info, const TTileInfoPlane& plane, int64_t tile, int64_t value) {
    std::vector<uint8_t>& values = info.*(plane.Values);
    const int64_t count = static_cast<int64_t>(values.size());
    // An absent plane has a count of 0 and so refuses every tile.
    if (tile < 0 || tile >= count)
        return TStatus::Fail("the game's TileInfo has no tile " + std::to_string(tile) + " (it holds " +
                             std::to_string(count) + ")");
    if (plane.Step) {
        // The next tile must lie in the same plane, and this is checked before the value is
        // narrowed to 32 bits. Tile 19 with next tile 18 stores 255, the byte for -1.
        const std::optional<uint8_t> step = value >= 0 && value < count
                                                ? AnimationStep(static_cast<int32_t>(tile), static_cast<int32_t>(value))
                                                : std::nullopt;
        if (!step)
            return TStatus::Fail("tile " + std::to_string(value) +
                                 " cannot be the next frame (one of the tileset's tiles at most 128 before or 127 "
                                 "after this one)");
        values[static_cast<size_t>(tile)] = *step;
        return TStatus::Ok();
    }
    if (value < 0 || value > 255) return TStatus::Fail(std::to_string(value) + " is not a byte (0 to 255)");
    values[static_cast<size_t>(tile)] = static_cast<uint8_t>(value);
    return TStatus::Ok();
}

// The kind is needed beside the name, as "animation_next" and "animation_time" occur for both. The
// pointer leads into the static plane tables and stays valid after info is gone.
const TTileInfoPlane* FindTileInfoPlane(const TTileInfo& info, TTileInfoTiles tiles, const std::string& name) {
    for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout))
        if (p.Tiles == tiles && name == p.Name && !(info.*(p.Values)).empty()) return &p;
    return nullptr;
}

// A three-way merge that expects merged to start out equal to original, since a difference between
// those two is taken as an earlier edit. A failure leaves the values merged so far in place.
TStatus MergeTileInfoEdits(const TTileInfo& original, const TTileInfo& stated, const std::string& source,
                           TTileInfo& merged) {
    for (const TTileInfoPlane& p : TileInfoPlanes(original.Layout)) {
        const std::vector<uint8_t>& was = original.*(p.Values);
        const std::vector<uint8_t>& now = stated.*(p.Values);
        std::vector<uint8_t>& into = merged.*(p.Values);
        for (size_t k = 0; k < was.size() && k < now.size() && k < into.size(); ++k) {
            // With an original of 0 and 5 already merged, a stated 0 is no edit and a stated 5
            // agrees, but a stated 7 is refused.
            if (now[k] == was[k] || into[k] == now[k]) continue;
            if (into[k] != was[k])
                return TStatus::Fail(source + ": the TileInfo " + p.Name + " of " +
                                     (p.Tiles == TU::Unmasked ? "unmasked" : "masked") + " tile " + std::to_string(k) +
                                     " is edited to another value in another file; make the edits agree");
            into[k] = now[k];
        }
    }
    return TStatus::Ok();
}

TTileSides SidesOf(const TTileInfo& info, uint16_t tile) {
    TTileSides s;
    // All four sides must cover the tile, so a table with only animation steps reports none as
    // present.
    if (tile >= info.TopPlane.size() || tile >= info.RightPlane.size() || tile >= info.BottomPlane.size() ||
        tile >= info.LeftPlane.size())
        return s;
    s.Present = true;
    s.Top = info.TopPlane[tile];
    s.Right = info.RightPlane[tile];
    s.Bottom = info.BottomPlane[tile];
    s.Left = info.LeftPlane[tile];
    return s;
}
