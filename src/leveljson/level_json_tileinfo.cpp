#include "leveljson/level_json_tileinfo.h"

#include <set>

#include "streams/quoted_text.h"

Outcome<bool> TileInfoFromJson(const TLevelJson& doc, const std::string& file, TTileInfo& info) {
    using R = Outcome<bool>;
    bool stated = false;
    const struct {
        const std::optional<std::vector<TLevelJsonTileInfo>>& list;
        TileInfoTiles tiles;
        const char* key;
    } lists[] = {{doc.MaskedTileInfo, TileInfoTiles::Masked, "tileinfo"},
                 {doc.UnmaskedTileInfo, TileInfoTiles::Unmasked, "tileinfo_unmasked"}};
    for (const auto& l : lists) {
        if (!l.list || !HasTileInfoPlanes(info, l.tiles)) continue;
        stated = true;
        std::set<uint16_t> listed;
        for (size_t i = 0; i < l.list->size(); ++i) {
            const TLevelJsonTileInfo& entry = (*l.list)[i];
            const std::string where = file + ": " + l.key + ", entry " + std::to_string(i);
            if (!listed.insert(entry.Tile).second)
                return R::Fail(where + ": tile " + std::to_string(entry.Tile) + " is listed twice; merge the entries");
            // A key that is no plane (a misspelt "top") would leave that
            // plane 0 without a word.
            for (const auto& [name, v] : entry.Values)
                if (!FindTileInfoPlane(info, l.tiles, name)) {
                    std::string known;
                    for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout))
                        if (p.Tiles == l.tiles && !(info.*(p.Values)).empty())
                            known += std::string(known.empty() ? "" : ", ") + p.Name;
                    return R::Fail(where + ": " + QuotedText(name) + " is no TileInfo key of these tiles (tile, " +
                                   known + ")");
                }
            // Every plane of a listed tile: what the entry gives, else 0.
            for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout)) {
                if (p.Tiles != l.tiles || (info.*(p.Values)).empty()) continue;
                int64_t value = p.Step ? entry.Tile : 0;  // a step of 0: the tile itself is its next frame
                for (const auto& [name, v] : entry.Values)
                    if (name == p.Name) value = v;
                if (Status set = SetTileInfoValue(info, p, entry.Tile, value); !set)
                    return R::Fail(where + ", " + QuotedText(p.Name) + ": " + set.error());
            }
        }
    }
    return stated;
}
