/*
 * Turns the TileInfo planes held in memory into TSX property lines and reads such properties back
 * into planes. Both directions walk the plane list that TileInfoPlanes gives for the layout and
 * use only planes over the requested kind of tiles. The writer leaves out most zeros, which the
 * reader makes good by clearing those planes before it applies what the tileset lists.
 */
#include "tiled/tile_properties.h"

#include <charconv>
#include <set>

#include "streams/quoted_text.h"

namespace {

std::optional<int64_t> WholeNumber(const std::string& text) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12a"; empty text, a leading space or "+" and values beyond int64_t give an error code.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string Property(const char* name, int64_t value) {
    // The name goes in unescaped, so it must hold no XML special characters.
    return std::string("   <property name=\"") + name + "\" type=\"int\" value=\"" + std::to_string(value) + "\"/>\n";
}
}  // namespace

std::string TilesetMarkerXml() {
    return std::string(" <properties>\n  <property name=\"") + kTileInfoMarker +
           "\" type=\"bool\" value=\"true\"/>\n </properties>\n";
}

std::string TileInfoTilesXml(const TTileInfo& info, TTileInfoTiles tiles, int32_t count) {
    std::string out;
    const std::span<const TTileInfoPlane> planes = TileInfoPlanes(info.Layout);
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        bool any = false;
        for (const TTileInfoPlane& p : planes)
            if (p.Tiles == tiles && at < (info.*(p.Values)).size() && (info.*(p.Values))[at] != 0) any = true;
        // A tile with zeros alone gets no element; the reader's clearing restores them.
        if (!any) continue;
        out += " <tile id=\"" + std::to_string(i) + "\">\n  <properties>\n";
        for (const TTileInfoPlane& p : planes) {
            const std::vector<uint8_t>& values = info.*(p.Values);
            // Planes may be shorter than count, so the index is checked for each one.
            if (p.Tiles != tiles || at >= values.size()) continue;
            const uint8_t v = values[at];
            if (v == 0 && !p.Side) continue;
            // A Step plane's byte is relative to its tile, so i is needed to get the tile number
            // written.
            out += Property(p.Name, p.Step ? NextAnimationTile(i, v) : v);
        }
        out += "  </properties>\n </tile>\n";
    }
    return out;
}

// Returns false before info is touched; a failure after the clearing leaves info partly filled, so
// its planes count only on true.
TOutcome<bool> ReadTileInfoProperties(const TTiledTileset& tileset, const std::string& file, TTileInfoTiles tiles,
                                      TTileInfo& info) {
    using TR = TOutcome<bool>;
    const TTiledProperty* marker = FindProperty(tileset.Properties, kTileInfoMarker);
    if (!marker || marker->Value == "false") return false;
    // Tiled writes a bool as "true" or "false": any other spelling is a hand
    // edit that means something, and taking it for either would drop or
    // invent the whole table.
    if (marker->Value != "true")
        return TR::Fail(file + ": the tileset's property " + QuotedText(kTileInfoMarker) + " is " +
                        QuotedText(marker->Value) + "; it is true (the tiles' properties are the TileInfo) or false");
    const std::span<const TTileInfoPlane> planes = TileInfoPlanes(info.Layout);
    std::string known;
    // Collects the names a refusal can offer, leaving out planes this game has no data for.
    for (const TTileInfoPlane& p : planes)
        if (p.Tiles == tiles && !(info.*(p.Values)).empty()) known += std::string(known.empty() ? "" : ", ") + p.Name;
    // Tiles the file does not list have 0 in every plane.
    for (const TTileInfoPlane& p : planes)
        if (p.Tiles == tiles) std::fill((info.*(p.Values)).begin(), (info.*(p.Values)).end(), uint8_t{0});
    std::set<int32_t> tilesSeen;
    for (const TTiledTile& tile : tileset.Tiles) {
        const std::string at = file + ": tile " + std::to_string(tile.Id);
        // Without this check a second entry could silently overwrite values from the first.
        if (!tilesSeen.insert(tile.Id).second) return TR::Fail(at + " is listed twice; merge its properties into one");
        std::set<std::string> seen;
        for (const TTiledProperty& prop : tile.Properties) {
            const std::string what = at + ", property " + QuotedText(prop.Name);
            const TTileInfoPlane* p = FindTileInfoPlane(info, tiles, prop.Name);
            // A tileset that is the TileInfo holds only its planes: a name
            // misspelt would otherwise leave that plane 0 without a word.
            if (!p)
                return TR::Fail(what + ": no TileInfo property of these tiles (" +
                                (known.empty() ? std::string("the game's TileInfo has none") : known) + ")");
            if (!seen.insert(prop.Name).second) return TR::Fail(what + ": given twice; keep one");
            const std::optional<int64_t> v = WholeNumber(prop.Value);
            if (!v) return TR::Fail(what + ": " + QuotedText(prop.Value) + " is not a whole number");
            // The value is passed on unnarrowed: a cast to a byte here would turn 300 into 44
            // before its range could be checked.
            if (TStatus set = SetTileInfoValue(info, *p, tile.Id, *v); !set) return TR::Fail(what + ": " + set.error());
        }
    }
    return true;
}
