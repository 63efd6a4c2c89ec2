/*
 * Turns TileInfo planes into tile elements and sets the planes again from a parsed tileset. Both
 * directions take their planes from the info's layout and touch only those over the requested kind
 * of tiles. The reader acts only on a tileset with the marker property, so the marker text has to
 * be written along with the tiles.
 */
#include "tiled/tile_properties.h"

#include <charconv>

#include "streams/quoted_text.h"

namespace {

// The whole text must be one number in int64_t range: "-3" gives -3, while "", "12a", "+5" and "
// 5" give none.
std::optional<int64_t> WholeNumber(const std::string& text) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string Property(const char* name, int64_t value) {
    return std::string("   <property name=\"") + name + "\" type=\"int\" value=\"" + std::to_string(value) + "\"/>\n";
}
}  // namespace

std::string TilesetMarkerXml() {
    return std::string(" <properties>\n  <property name=\"") + kTileInfoMarker +
           "\" type=\"bool\" value=\"true\"/>\n </properties>\n";
}

std::string TileInfoTilesXml(const TTileInfo& info, TileInfoTiles tiles, int32_t count) {
    std::string out;
    const std::span<const TTileInfoPlane> planes = TileInfoPlanes(info.Layout);
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        bool any = false;
        // A first pass over the planes, so that a tile with only zeros gets no element. A plane
        // shorter than count reads as 0 past its end.
        for (const TTileInfoPlane& p : planes)
            if (p.Tiles == tiles && at < (info.*(p.Values)).size() && (info.*(p.Values))[at] != 0) any = true;
        if (!any) continue;
        out += " <tile id=\"" + std::to_string(i) + "\">\n  <properties>\n";
        for (const TTileInfoPlane& p : planes) {
            const std::vector<uint8_t>& values = info.*(p.Values);
            if (p.Tiles != tiles || at >= values.size()) continue;
            const uint8_t v = values[at];
            // In a tile that is listed, a zero is still written for a side plane and left out for
            // the others.
            if (v == 0 && !p.Side) continue;
            // A step plane holds a distance from the tile itself, so i is needed to get the next
            // tile's number.
            out += Property(p.Name, p.Step ? NextAnimationTile(i, v) : v);
        }
        out += "  </properties>\n </tile>\n";
    }
    return out;
}

Outcome<bool> ReadTileInfoProperties(const TTiledTileset& tileset, const std::string& file, TileInfoTiles tiles,
                                     TTileInfo& info) {
    using R = Outcome<bool>;
    const TTiledProperty* marker = FindProperty(tileset.Properties, kTileInfoMarker);
    // Only the exact text "true" counts. This return comes before the planes are cleared, so info
    // stays as it was.
    if (!marker || marker->Value != "true") return false;
    const std::span<const TTileInfoPlane> planes = TileInfoPlanes(info.Layout);
    // Tiles the file does not list have 0 in every plane.
    for (const TTileInfoPlane& p : planes)
        if (p.Tiles == tiles) std::fill((info.*(p.Values)).begin(), (info.*(p.Values)).end(), uint8_t{0});
    for (const TTiledTile& tile : tileset.Tiles) {
        for (const TTiledProperty& prop : tile.Properties) {
            const TTileInfoPlane* p = FindTileInfoPlane(info, tiles, prop.Name);
            if (!p) continue;  // another program's property
            const std::string what = file + ": tile " + std::to_string(tile.Id) + ", property " + QuotedText(prop.Name);
            const std::optional<int64_t> v = WholeNumber(prop.Value);
            if (!v) return R::Fail(what + ": " + QuotedText(prop.Value) + " is not a whole number");
            // A failure here leaves info partly filled, as the planes were already zeroed and
            // earlier properties set.
            if (Status set = SetTileInfoValue(info, *p, tile.Id, *v); !set) return R::Fail(what + ": " + set.error());
        }
    }
    return true;
}
