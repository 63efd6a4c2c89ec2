/*
 * Gathers the TileInfo edits of a level folder into one table and finds the place that table goes
 * back to. ImportedTileInfo lays what each tileset or document states over a fresh copy of the
 * original and merges the copies one after another into a shared result. PlaceTileInfo follows the
 * origin recorded for the game's TILEINFO: it either writes into the map header's bytes in place
 * or hands back a file or an executable range.
 */
#include "roundtrip/tileinfo_edits.h"

#include "game/file_origins.h"
#include "leveljson/level_json_tileinfo.h"
#include "maps/maphead.h"
#include "names/tiled_names.h"
#include "tiled/tile_properties.h"
#include "tiled/tmx_reader.h"

namespace {
const TFileOrigin* TileInfoOrigin(const TLoadedGame& game) {
    for (const TFileOrigin& f : game.Files)
        if (f.Name == "TILEINFO" && f.From != TOrigin::Missing) return &f;
    return nullptr;
}
}  // namespace

TOutcome<TTileInfoPtr> ImportedTileInfo(const TLoadedGame& game, const TEditFolder& folder,
                                        const std::vector<TTileInfoStatement>& docs, TTiledReadState& tiled) {
    if (!game.TileInfo) return TTileInfoPtr{};
    const TTileInfo& original = *game.TileInfo;
    auto merged = std::make_shared<TTileInfo>(original);
    bool changed = false;
    auto merge = [&](const TTileInfo& stated, const std::string& source) -> TStatus {
        QUILL_TRY(MergeTileInfoEdits(original, stated, source, *merged));
        // This says only that some source stated something; whether the table really differs is
        // settled by comparing bytes at the end.
        changed = true;
        return TStatus::Ok();
    };
    for (const auto& [tsx, tiles] :
         {std::pair{kUnmaskedTileset, TTileInfoTiles::Unmasked}, {kMaskedTileset, TTileInfoTiles::Masked}}) {
        if (!folder.Find(TEditKind::Tileset, tsx) || !HasTileInfoPlanes(original, tiles)) continue;
        const auto tileset = QUILL_TRY(ReadTsxFile(folder.Dir, tsx, tiled));
        // Each source starts from the original and not from merged, so an earlier file's edits do
        // not look like statements of this one.
        TTileInfo stated = original;
        if (QUILL_TRY(ReadTileInfoProperties(tileset, tsx, tiles, stated))) QUILL_TRY(merge(stated, tsx));
    }
    for (const TTileInfoStatement& d : docs) {
        TTileInfo stated = original;
        if (QUILL_TRY(TileInfoFromJson(*d.Doc, d.File, stated))) QUILL_TRY(merge(stated, d.File));
    }
    if (!changed) return TTileInfoPtr{};
    const auto before = TileInfoBytes(original);
    const auto after = QUILL_TRY(TileInfoBytes(*merged));
    // Edits that restate the game's own values end here as no change. If the original cannot be
    // turned into bytes there is nothing to compare, and the merged table is returned.
    if (before && *before == after) return TTileInfoPtr{};
    return merged;
}

TOutcome<TTileInfoPlacement> PlaceTileInfo(const TLoadedGame& game, const TTileInfo& edited,
                                           std::vector<uint8_t>& maphead) {
    using TR = TOutcome<TTileInfoPlacement>;
    TTileInfoPlacement place;
    const TFileOrigin* origin = TileInfoOrigin(game);
    if (!origin) return TR::Fail("the game's TileInfo was not kept while loading, so it cannot be written");
    switch (origin->From) {
        case TOrigin::MapheadTail: {
            // The planes begin kMapheadBytes into the header, and subspan is undefined for an
            // offset past the end, so the length is checked first.
            if (static_cast<int64_t>(maphead.size()) < kMapheadBytes)
                return TR::Fail("the map header is too short to hold the TileInfo");
            // Over the header's own bytes: the level header sizes that
            // Keen Dreams keeps before its planes stay as the writer set them.
            QUILL_TRY(WriteTileInfoPlanes(edited, std::span(maphead).subspan(static_cast<size_t>(kMapheadBytes))));
            return place;
        }
        case TOrigin::Directory:
        case TOrigin::Executable: {
            std::vector<uint8_t> bytes = QUILL_TRY(TileInfoBytes(edited));
            if (origin->From == TOrigin::Directory) {
                place.File = TOutputFile{OutputName(*origin), std::move(bytes)};
                return place;
            }
            // A file of its own may have any length, but a range inside a program must be filled
            // exactly: more bytes would run over what follows, fewer would leave old ones behind.
            if (static_cast<int64_t>(bytes.size()) != origin->Size)
                return TR::Fail("the TileInfo read from " + origin->Executable + " is not the range it came from");
            place.Executable = origin->Executable;
            place.Position = origin->Position;
            place.Bytes = std::move(bytes);
            return place;
        }
        // TileInfoOrigin does not return a Missing entry, so of these two only a configuration
        // origin reaches the refusal.
        case TOrigin::Configuration:
        case TOrigin::Missing: break;
    }
    return TR::Fail("the game's TileInfo has no file to be written into");
}
