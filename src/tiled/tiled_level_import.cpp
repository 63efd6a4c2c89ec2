#include "tiled/tiled_level_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/fs.h"
#include "scene/cell_shows.h"
#include "scene/output_level_name.h"
#include "base/latin1.h"
#include "streams/quoted_text.h"

namespace {

enum class TRole { Unmasked, Masked, Sprites, Markers, Other };

const char* RoleText(TRole r) {
    switch (r) {
        case TRole::Unmasked: return "an unmasked tile";
        case TRole::Masked: return "a masked tile";
        case TRole::Sprites: return "a sprite";
        case TRole::Markers: return "a marker";
        case TRole::Other: break;
    }
    return "a tile of another tileset";
}

// A tileset of the map is the game's by the file the tmx command wrote
// (unmasked.tsx, masked.tsx, sprites.tsx) or by its name.
TRole RoleOf(const TTiledTileset& t) {
    std::string key = LowerCase(t.Source.empty() ? t.Name : SplitPath(t.Source).name);
    if (key == SplitPath(kUnmaskedTileset).name) return TRole::Unmasked;
    if (key == SplitPath(kMaskedTileset).name) return TRole::Masked;
    if (key == SplitPath(kSpriteTileset).name) return TRole::Sprites;
    if (key == SplitPath(kMarkerTileset).name) return TRole::Markers;
    return TRole::Other;
}

struct TTile {
    TRole Role = TRole::Other;
    int64_t Local = 0;
};

std::string CellText(int64_t x, int64_t y) { return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

class TGidMap {
public:
    TGidMap(const TTiledMap& map, const TTiledTilesets& sets) : map_(map), sets_(sets) {}

    // The tile of a non-zero id, or why it is none of the game's.
    TOutcome<TTile> Resolve(uint32_t gid) const {
        if (gid & kTiledFlipBits)
            return TOutcome<TTile>::Fail("tile id " + std::to_string(gid & ~kTiledFlipBits) +
                                         " is flipped or rotated, which the game cannot show");
        const TTiledTileset* set = map_.TilesetOfGid(gid);
        if (!set) return TOutcome<TTile>::Fail("tile id " + std::to_string(gid) + " belongs to no tileset of the map");
        const std::string name = set->Source.empty() ? set->Name : set->Source;
        const int64_t local = gid - set->FirstGid;
        TRole role = RoleOf(*set);
        const int64_t count = std::min<int64_t>(set->TileCount, GameCount(role));
        // Sprite tiles carry the game's sprite numbers as their ids.
        if (role == TRole::Sprites && local < INT32_MAX && sets_.SpriteTile(static_cast<int32_t>(local)))
            return TTile{role, local};
        if (local >= count || role == TRole::Sprites)
            return TOutcome<TTile>::Fail("tile id " + std::to_string(gid) + " lies past the tileset " + name +
                                         " (its tiles are " + std::to_string(set->FirstGid) + " to " +
                                         std::to_string(set->FirstGid + count - 1) + ")");
        if (role == TRole::Other)
            return TOutcome<TTile>::Fail("tile id " + std::to_string(gid) + " belongs to the tileset " + name +
                                         ", which is none of the game's");
        return TTile{role, local};
    }

private:
    int64_t GameCount(TRole r) const {
        switch (r) {
            case TRole::Unmasked: return sets_.UnmaskedCount;
            case TRole::Masked: return sets_.MaskedCount;
            case TRole::Sprites: return sets_.Sprites.empty() ? 0 : sets_.Sprites.back().Id + 1;
            case TRole::Markers: return static_cast<int64_t>(sets_.Markers.size());
            case TRole::Other: break;
        }
        return INT64_MAX;
    }
    const TTiledMap& map_;
    const TTiledTilesets& sets_;
};

// An int property's value, or none when the text is not a whole number.
std::optional<int64_t> IntValue(const std::string& text) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

TOutcome<TImportedLevel> LevelFromTmx(const TTiledMap& map, const std::string& file,
                                      const TTilesetDescription& tilesets, const TLevel& original) {
    const TTiledTilesets& sets = tilesets.Sets;
    using TR = TOutcome<TImportedLevel>;
    TImportedLevel out;
    if (map.Orientation != "orthogonal")
        return TR::Fail(file + ": the map is " + (map.Orientation.empty() ? "of no orientation" : map.Orientation) +
                        ", not orthogonal");
    if (map.TileWidth != 16 || map.TileHeight != 16)
        return TR::Fail(file + ": the map's tiles are " + std::to_string(map.TileWidth) + " x " +
                        std::to_string(map.TileHeight) + " pixels, the game's 16 x 16");
    if (map.Width > 0xFFFF || map.Height > 0xFFFF)
        return TR::Fail(file + ": " + std::to_string(map.Width) + " x " + std::to_string(map.Height) +
                        " tiles are more than a level can hold");
    TLevel& level = out.Level;
    level.Width = static_cast<uint16_t>(map.Width);
    level.Height = static_cast<uint16_t>(map.Height);
    if (TStatus storable = CheckStorable(TLevel{level.Width, level.Height, "", {}}); !storable)
        return TR::Fail(file + ": " + storable.error());
    const size_t cells = size_t{level.Width} * level.Height;

    level.Name = original.Name;
    if (const TTiledProperty* name = FindProperty(map.Properties, "name")) {
        std::string latin1;
        if (!Utf8ToLatin1(name->Value, latin1))
            return TR::Fail(file + ": the name property holds a character the game cannot store (only Latin-1 ones)");
        level.Name = NameReadBack(latin1, original.Name);
        if (const TStatus name = CheckLevelName(level.Name); !name) return TR::Fail(file + ": " + name.error());
    }

    // Planes that no layer shows keep their values.
    const bool sameSize = original.Width == level.Width && original.Height == level.Height;
    for (size_t p = 0; p < 3; ++p)
        level.Planes[p] =
            sameSize && original.Planes[p].size() == cells ? original.Planes[p] : std::vector<uint16_t>(cells, 0);

    const TPlaneRoles& roles = sets.Roles;
    const TGidMap gids(map, sets);
    for (TPlaneRole role : {TPlaneRole::Background, TPlaneRole::Foreground}) {
        const int32_t p = roles.PlaneOf(role);
        if (p < 0 || p > 2) continue;
        const std::string& layerName = roles.NameOf(role);
        const TTiledLayer* layer = map.FindLayer(layerName);
        const std::string where = file + ": layer \"" + layerName + "\"";
        if (!layer) return TR::Fail(file + ": the layer \"" + layerName + "\" is missing");
        // Only one layer of the name can be read: an edit in another would be lost.
        if (const auto n = std::count_if(map.Layers.begin(), map.Layers.end(),
                                         [&](const TTiledLayer& l) { return l.Name == layerName; });
            n > 1)
            return TR::Fail(where + ": " + std::to_string(n) +
                            " layers have this name; merge them or rename all but one");
        if (layer->Width != map.Width || layer->Height != map.Height)
            return TR::Fail(where + ": it is " + std::to_string(layer->Width) + " x " + std::to_string(layer->Height) +
                            " cells, the map " + std::to_string(map.Width) + " x " + std::to_string(map.Height));
        auto& plane = level.Planes[static_cast<size_t>(p)];
        const bool background = role == TPlaneRole::Background;
        const TRole wanted = background ? TRole::Unmasked : TRole::Masked;
        for (size_t i = 0; i < cells; ++i) {
            const size_t x = i % level.Width, y = i / level.Width;
            const uint32_t gid = layer->Gids[i];
            if (sameSize) {
                const uint16_t before = original.Planes[static_cast<size_t>(p)][i];
                if (gid == (background ? BackgroundGid(before, sets) : ForegroundGid(before, sets))) {
                    plane[i] = before;
                    continue;
                }
            }
            plane[i] = 0;
            if (gid == 0) continue;  // an empty cell: value 0 (no foreground tile)
            auto tile = gids.Resolve(gid);
            if (!tile) return TR::Fail(where + ", " + CellText(x, y) + ": " + tile.error());
            if (tile->Role != wanted)
                return TR::Fail(where + ", " + CellText(x, y) + ": tile id " + std::to_string(gid) + " is " +
                                RoleText(tile->Role) + "; this layer takes only " +
                                (background ? "unmasked tiles" : "masked tiles"));
            plane[i] = static_cast<uint16_t>(tile->Local);
        }
    }

    // Objects.
    const int32_t objectPlane = roles.PlaneOf(TPlaneRole::Objects);
    if (objectPlane < 0 || objectPlane > 2) return out;
    const std::string& groupName = roles.NameOf(TPlaneRole::Objects);
    const TTiledObjectGroup* group = map.FindObjectGroup(groupName);
    if (!group) return TR::Fail(file + ": the object group \"" + groupName + "\" is missing");
    if (const auto n = std::count_if(map.ObjectGroups.begin(), map.ObjectGroups.end(),
                                     [&](const TTiledObjectGroup& g) { return g.Name == groupName; });
        n > 1)
        return TR::Fail(file + ": object group \"" + groupName + "\": " + std::to_string(n) +
                        " object groups have this name; merge them or rename all but one");
    auto& objects = level.Planes[static_cast<size_t>(objectPlane)];
    const std::vector<uint16_t> before = objects;
    objects.assign(cells, 0);
    std::vector<int32_t> placedBy(cells, -1);
    const std::string groupWhere = file + ": object group \"" + groupName + "\"";
    for (const TTiledObject& o : group->Objects) {
        const std::string where = groupWhere + ": object " + std::to_string(o.Id);
        if (!o.Template.empty())
            return TR::Fail(where + " is made from the template " + QuotedText(o.Template) + "; detach it");
        // A tile object shows a sprite, an icon (the masked tile of a number)
        // or a marker's label.
        std::optional<TTile> sprite, cellTile;
        if (o.Gid) {
            auto tile = gids.Resolve(*o.Gid);
            if (!tile) return TR::Fail(where + ": " + tile.error());
            if (tile->Role == TRole::Sprites) sprite = *tile;
            else if (tile->Role == TRole::Markers || (tile->Role == TRole::Masked && tile->Local < kIconObjectLimit))
                cellTile = *tile;
            else
                return TR::Fail(where + ": tile id " + std::to_string(*o.Gid) + " is " + RoleText(tile->Role) +
                                "; objects show sprites, icons or markers");
        }
        const TTiledProperty* property = FindProperty(o.Properties, "object");
        int64_t value = -1;
        if (property) {
            auto v = IntValue(property->Value);
            if (!v || *v < 0 || *v > 0xFFFF)
                return TR::Fail(where + ": its object property " + QuotedText(property->Value) +
                                " is not a number of 0 to 65535");
            value = *v;
        }
        // An object's type says what it is: retyping an object in Tiled
        // changes its value, whatever the "object" property copied with it
        // says. A type of an encoded value (a door target) takes its fields
        // ("x", "y", "level") from their properties, the others from the
        // object property when that is one of the type's values.
        if (!o.Type.empty()) {
            const auto typed =
                tilesets.Table ? tilesets.Table->ValueOfType(
                                     o.Type,
                                     [&](const std::string& field) -> std::optional<int64_t> {
                                         const TTiledProperty* p = FindProperty(o.Properties, field);
                                         return p ? IntValue(p->Value) : std::nullopt;
                                     },
                                     value >= 0 ? std::optional<uint16_t>(static_cast<uint16_t>(value)) : std::nullopt)
                               : std::nullopt;
            if (!typed)
                return TR::Fail(where + ": its type " + QuotedText(o.Type) + " is none of the game's object types (" +
                                kObjectTypesFile + " lists them)");
            if (!*typed) return TR::Fail(where + ": " + typed->error());
            const int typedValue = **typed;
            // A value of the type itself whose fields were edited is no
            // disagreement: the fields give the value.
            if (value >= 0 && value != typedValue && tilesets.Table->TypeOf(static_cast<uint16_t>(value)) != o.Type)
                out.Warnings.push_back(where + ": its object property " + std::to_string(value) + " is no " + o.Type +
                                       "; the type's value " + std::to_string(typedValue) + " is taken");
            value = typedValue;
        }
        // Without the property the sprite says which object it is: the
        // object numbers shown by that sprite, the lowest one first.
        std::vector<uint16_t> bySprite;
        const TTiledSprite* spriteTile = sprite ? sets.SpriteTile(static_cast<int32_t>(sprite->Local)) : nullptr;
        if (spriteTile) bySprite = spriteTile->Objects;
        // A type kept while the tile was swapped for another object's: the
        // type is what the user named, but say that the picture disagrees.
        if (!o.Type.empty() && !bySprite.empty() &&
            std::find(bySprite.begin(), bySprite.end(), static_cast<uint16_t>(value)) == bySprite.end())
            out.Warnings.push_back(where + ": its tile shows object " + std::to_string(bySprite.front()) + ", not a " +
                                   o.Type + "; the type's value " + std::to_string(value) + " is taken");
        if (value < 0) {
            if (cellTile && cellTile->Role == TRole::Masked) {
                value = cellTile->Local;  // an icon is the masked tile of its number
            } else {
                if (!sprite)
                    return TR::Fail(where + ": it has neither a type, an object property nor a sprite or icon");
                if (bySprite.empty())
                    return TR::Fail(where +
                                    ": it has no type nor object property and its sprite stands for no object number");
                value = bySprite.front();
            }
        }
        // Where the object's cell is: a tile object stands on its bottom-left
        // corner, drawn with the offsets of its object number's picture.
        double ax = o.X, ay = o.Y;
        const auto& placements = tilesets.Objects;
        const TObjectPlacement* picture =
            static_cast<size_t>(value) < placements.size() ? &placements[static_cast<size_t>(value)] : nullptr;
        if (spriteTile) {
            const TObjectPlacement* offsets = picture && picture->Sprite == spriteTile->Id ? picture : nullptr;
            if (!offsets && !bySprite.empty() && bySprite.front() < placements.size())
                offsets = &placements[bySprite.front()];
            ax -= offsets ? offsets->DX : 0;
            ay -= (offsets ? offsets->DY : 0) + spriteTile->Height;
        } else if (cellTile) {
            ay -= 16;  // an icon or a marker stands on its cell's bottom-left corner
        }
        // A point (a rectangle of no size) stands on the cell under it.
        const bool point = !o.Gid && o.Width == 0 && o.Height == 0;
        if (point) {
            ax = std::floor(ax / 16) * 16;
            ay = std::floor(ay / 16) * 16;
        }
        // A point inside the last column or row rounds past it when it lies in
        // the cell's right or lower half; it still stands on that cell.
        auto snap = [](double at, uint16_t cells) {
            const double c = std::round(at / 16);
            return c == cells && at < static_cast<double>(cells) * 16 ? c - 1 : c;
        };
        const double cx = snap(ax, level.Width), cy = snap(ay, level.Height);
        if (cx < 0 || cy < 0 || cx >= level.Width || cy >= level.Height)
            return TR::Fail(where + ": it stands outside the map, on " +
                            CellText(static_cast<int64_t>(cx), static_cast<int64_t>(cy)));
        const size_t x = static_cast<size_t>(cx), y = static_cast<size_t>(cy);
        if (ax != cx * 16 || ay != cy * 16) {
            char pos[64];
            std::snprintf(pos, sizeof pos, "(%g, %g)", o.X, o.Y);
            out.Warnings.push_back(where + " at " + pos + " is off the grid: snapped to " +
                                   CellText(static_cast<int64_t>(x), static_cast<int64_t>(y)));
        }
        const size_t at = y * level.Width + x;
        // A sprite shared by several object numbers: the one the cell held.
        if (!property && o.Type.empty() && bySprite.size() > 1 && sameSize &&
            std::find(bySprite.begin(), bySprite.end(), before[at]) != bySprite.end())
            value = before[at];
        if (placedBy[at] >= 0)
            return TR::Fail(groupWhere + ": objects " + std::to_string(placedBy[at]) + " and " + std::to_string(o.Id) +
                            " both stand on " + CellText(static_cast<int64_t>(x), static_cast<int64_t>(y)));
        placedBy[at] = o.Id;
        objects[at] = static_cast<uint16_t>(value);
    }
    return out;
}
