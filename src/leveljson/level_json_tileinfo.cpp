/*
 * Carries the document's two TileInfo lists over into the game's TileInfo, each list into the
 * planes of its own kind of tile. An entry is first checked for a repeated tile and for unknown
 * keys, and then sets every plane of that kind that holds data. Entries are written as they are
 * reached, so after a failure info already holds the earlier ones.
 */
#include "leveljson/level_json_tileinfo.h"

#include <set>

#include "streams/quoted_text.h"

TOutcome<bool> TileInfoFromJson(const TLevelJson& doc, const std::string& file, TTileInfo& info) {
    using TR = TOutcome<bool>;
    bool stated = false;
    const struct {
        const std::optional<std::vector<TLevelJsonTileInfo>>& List;
        TTileInfoTiles Tiles;
        const char* key;
    } lists[] = {{doc.MaskedTileInfo, TTileInfoTiles::Masked, "tileinfo"},
                 {doc.UnmaskedTileInfo, TTileInfoTiles::Unmasked, "tileinfo_unmasked"}};
    for (const auto& l : lists) {
        // A list whose kind of tile has no planes in info is passed over whole, without checking
        // its keys, and does not count as stated. An empty list that does have planes counts.
        if (!l.List || !HasTileInfoPlanes(info, l.Tiles)) continue;
        stated = true;
        // Made anew for each list, so one tile number may stand in both.
        std::set<uint16_t> listed;
        for (size_t i = 0; i < l.List->size(); ++i) {
            const TLevelJsonTileInfo& entry = (*l.List)[i];
            const std::string where = file + ": " + l.key + ", entry " + std::to_string(i);
            if (!listed.insert(entry.Tile).second)
                return TR::Fail(where + ": tile " + std::to_string(entry.Tile) + " is listed twice; merge the entries");
            // A key that is no plane (a misspelt "top") would leave that
            // plane 0 without a word.
            for (const auto& [name, v] : entry.Values)
                if (!FindTileInfoPlane(info, l.Tiles, name)) {
                    std::string known;
                    for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout))
                        if (p.Tiles == l.Tiles && !(info.*(p.Values)).empty())
                            known += std::string(known.empty() ? "" : ", ") + p.Name;
                    return TR::Fail(where + ": " + QuotedText(name) + " is no TileInfo key of these tiles (tile, " +
                                    known + ")");
                }
            // Every plane of a listed tile: what the entry gives, else 0.
            for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout)) {
                if (p.Tiles != l.Tiles || (info.*(p.Values)).empty()) continue;
                // The value used when the entry lacks this plane's key: for tile 40 that is 40 in
                // a step plane and 0 in others.
                int64_t value = p.Step ? entry.Tile : 0;  // a step of 0: the tile itself is its next frame
                for (const auto& [name, v] : entry.Values)
                    if (name == p.Name) value = v;
                if (TStatus set = SetTileInfoValue(info, p, entry.Tile, value); !set)
                    return TR::Fail(where + ", " + QuotedText(p.Name) + ": " + set.error());
            }
        }
    }
    return stated;
}
