/*
 * Writes the tile values listed in a parsed level document into the game's TileInfo, in place,
 * walking each list entry against the planes of the layout.
 */
#include "leveljson/level_json_tileinfo.h"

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
        // A list without matching planes in info doesn't count as stated, while a present but
        // empty list does, so the result can be true with nothing changed.
        if (!l.list || !HasTileInfoPlanes(info, l.tiles)) continue;
        stated = true;
        for (size_t i = 0; i < l.list->size(); ++i) {
            const TLevelJsonTileInfo& entry = (*l.list)[i];
            const std::string where = file + ": " + l.key + ", entry " + std::to_string(i);
            // Every plane of a listed tile: what the entry gives, else 0.
            for (const TTileInfoPlane& p : TileInfoPlanes(info.Layout)) {
                if (p.Tiles != l.tiles || (info.*(p.Values)).empty()) continue;
                int64_t value = p.Step ? entry.Tile : 0;  // a step of 0: the tile itself is its next frame
                // Names matching no plane fall through unused; if a name occurs twice, the last
                // value wins.
                for (const auto& [name, v] : entry.Values)
                    if (name == p.Name) value = v;
                // Failing here leaves the values set by earlier planes and entries in info.
                if (Status set = SetTileInfoValue(info, p, entry.Tile, value); !set)
                    return R::Fail(where + ", " + QuotedText(p.Name) + ": " + set.error());
            }
        }
    }
    return stated;
}
