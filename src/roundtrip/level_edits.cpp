// The maps' part of the way back: the level files of a level folder, in
// each registered format, read over the levels as the map file holds them,
// the map set updated with the changed levels, and the TileInfo the
// tilesets and documents edit placed where the game keeps it.
#include <map>

#include "game/file_origins.h"
#include "game/game_knowledge.h"
#include "game/game_maps.h"
#include "game/object_sprites.h"
#include "game/plane_roles.h"
#include "maps/map_writer.h"
#include "roundtrip/level_formats.h"
#include "roundtrip/level_limits.h"
#include "roundtrip/planned_part.h"
#include "roundtrip/tileinfo_edits.h"
#include "tiled/tileset_description.h"

namespace {

bool Chosen(const TWayBackRequest& r, int32_t n) {
    return !r.Levels || (n >= 0 && n < kLevelSlots && (*r.Levels)[static_cast<size_t>(n)]);
}

// An encoded object whose fields "x" and "y" name a cell (a door's target)
// leads the game to that cell of the level: an edited one outside the level
// would move the player into memory past its planes. Values the level held
// at that cell before are left as the game shipped them.
TStatus CheckCellFields(const TLoadedGame& game, const TLevel& level, const TLevel& was, const std::string& file) {
    const int32_t plane = game.Roles.PlaneOf(TPlaneRole::Objects);
    if (!game.Sprites || plane < 0 || plane > 2) return TStatus::Ok();
    const auto& values = level.Planes[static_cast<size_t>(plane)];
    const auto& before = was.Planes[static_cast<size_t>(plane)];
    const bool sameSize = level.Width == was.Width && level.Height == was.Height;
    for (size_t i = 0; i < values.size(); ++i) {
        if (sameSize && i < before.size() && before[i] == values[i]) continue;
        const TObjectRange* range = game.Sprites->RangeOf(values[i]);
        if (!range) continue;
        for (const auto& [name, v] : game.Sprites->FieldsOf(values[i])) {
            const int64_t size = name == "x" ? level.Width : name == "y" ? level.Height : -1;
            if (size < 0 || (v >= 0 && v < size)) continue;
            return TStatus::Fail(file + ": the " + range->Type + " on cell (" + std::to_string(i % level.Width) + ", " +
                                 std::to_string(i / level.Width) + ") has " + name + " " + std::to_string(v) +
                                 ", outside the level (" + std::to_string(level.Width) + " x " +
                                 std::to_string(level.Height) + " cells)");
        }
    }
    return TStatus::Ok();
}

}  // namespace

TOutcome<std::optional<TReadPart>> ReadLevelPart(const TWayBackRequest& r, bool othersClaimed) {
    using TR = TOutcome<std::optional<TReadPart>>;
    const TEditFolder& folder = r.Folder;
    // A folder of only graphics or audio edits leaves the maps as they are;
    // one with nothing at all is refused below, as it always was.
    if (othersClaimed && !folder.Holds(TEditKind::Level) && !folder.Holds(TEditKind::Tileset))
        return std::optional<TReadPart>{};
    const TLoadedGame& game = r.Game;
    // The originals are the bytes the game was loaded from.
    const TFileOrigin* mapFile = &game.Map;
    const TFileOrigin* maphead = FindGameFile(game, TCompanion::MapHead);
    const TFileOrigin* mapdict = game.MapDict ? FindGameFile(game, TCompanion::MapDict) : nullptr;
    if (!mapFile->Bytes || !maphead || !maphead->Bytes)
        return TR::Fail("the game's map file or map header was not kept while loading");
    if (game.MapDict && !mapdict) return TR::Fail("the game's map dictionary cannot be found again");

    std::optional<std::vector<TOriginalLevel>> originals = r.DecodeOriginals();
    if (!originals) return TR::Fail("the map file's levels cannot all be decoded, so they are not written again");
    const TTilesetDescription sets = DescribeTilesets(game, r.Graphics);

    TReadPart pending;
    TPlannedPart& part = pending.Part;
    std::map<uint8_t, TLevel> changed;
    // What the JSON documents say of the TileInfo (their lists only).
    std::vector<std::pair<std::string, TLevelJson>> tileInfoDocs;
    int read = 0;
    TTiledReadState tiledState;  // one cell budget and one parse of each TSX file for all levels
    const TLevelReadContext context{sets, tiledState};
    for (const TOriginalLevel& original : *originals) {
        const TLevelFormat* format = nullptr;
        const TEditEntry* entry = nullptr;
        for (const TLevelFormat& f : LevelFormats()) {
            const TEditEntry* e = folder.Find(TEditKind::Level, LevelFileName(original.Number, f.Kind));
            if (!e) continue;
            if (entry)
                return TR::Fail(r.FolderLabel + " holds both " + LevelFileName(original.Number, TLevelFileKind::Tmx) +
                                " and " + LevelFileName(original.Number, TLevelFileKind::Json) +
                                "; keep the one to import");
            format = &f;
            entry = e;
        }
        if (!entry) continue;
        TLevelFileRead level =
            QUILL_TRY(format->Read(context, entry->Path, entry->Name, original.Number, *original.Map));
        ++read;
        part.Warnings.insert(part.Warnings.end(), level.Warnings.begin(), level.Warnings.end());
        if (level.TileInfoLists) tileInfoDocs.emplace_back(entry->Name, std::move(*level.TileInfoLists));
        if (level.Level != *original.Map) {
            QUILL_TRY(CheckCellFields(game, level.Level, *original.Map, entry->Name));
            changed[static_cast<uint8_t>(original.Number)] = std::move(level.Level);
        }
    }
    // A level file for a level the map file does not have is no edit of it.
    for (const TEditEntry& e : folder.Entries) {
        if (e.Claim.Kind != TEditKind::Level) continue;
        const int64_t n = e.Claim.Number;
        if (n < kLevelSlots && game.Maphead && game.Maphead->LevelOffsets[static_cast<size_t>(n)] > 0) continue;
        if (r.Levels && !Chosen(r, static_cast<int32_t>(n))) continue;
        return TR::Fail(e.Name + ": the map file has no level " + std::to_string(n));
    }

    // The TileInfo edited in the tilesets' tile properties or the documents' lists.
    std::vector<TTileInfoStatement> statements;
    for (const auto& [file, doc] : tileInfoDocs) statements.push_back({file, &doc});
    TTileInfoPtr tileInfo = QUILL_TRY(ImportedTileInfo(game, folder, statements, tiledState));
    // The changed levels against the game's limits, with the TileInfo they will run with.
    if (const TIniParser* ini = KnownSectionIni(game.Config.get(), game.GameSection)) {
        const TTileInfo* info = tileInfo ? tileInfo.get() : game.TileInfo.get();
        std::vector<std::string> past;
        for (const auto& [n, level] : changed) {
            std::vector<std::string> w = LevelLimitWarnings(*ini, game.GameSection, n, level, info);
            past.insert(past.end(), w.begin(), w.end());
        }
        if (r.Strict && !past.empty()) {
            std::string why;
            for (const std::string& w : past) why += (why.empty() ? "" : "; ") + w;
            return TR::Fail(why + " (--strict)");
        }
        part.Warnings.insert(part.Warnings.end(), past.begin(), past.end());
    }
    if (read == 0 && !tileInfo) {
        if (othersClaimed) return std::optional<TReadPart>{};
        return TR::Fail(r.FolderLabel + " '" + folder.Dir + "' holds no level file " +
                        (r.Levels ? "of the levels chosen" : "of the map file's levels") +
                        " (files named 'Level n.tmx' or 'Level n.json'); nothing to import");
    }

    pending.Encode = [&game, mapFile, maphead, mapdict, read, tileInfo,
                      changed = std::move(changed)](TPlannedPart& part) -> TStatus {
        TMapSetBytes original;
        original.Gamemaps = *mapFile->Bytes;
        original.Maphead = *maphead->Bytes;
        original.Encoding = MapEncodingOf(game);
        original.Dictionary = game.MapDict.get();
        TMapSetUpdate update = QUILL_TRY(UpdateMapSet(original, changed));

        std::optional<TTileInfoPlacement> tileInfoPlace;
        if (tileInfo) tileInfoPlace = QUILL_TRY(PlaceTileInfo(game, *tileInfo, update.Files.Maphead));
        if (tileInfoPlace && !tileInfoPlace->Executable.empty())
            part.Ranges.push_back(
                {tileInfoPlace->Executable, "TileInfo", tileInfoPlace->Position, tileInfoPlace->Bytes});

        // The game itself reads the copies inside its executable: they are written too.
        part.Headers.push_back({TCompanion::MapHead, update.Files.Maphead});
        if (mapdict) part.Headers.push_back({TCompanion::MapDict, update.Files.Mapdict});

        part.Files.push_back({OutputName(*mapFile), std::move(update.Files.Gamemaps)});
        part.Files.push_back({OutputName(*maphead), std::move(update.Files.Maphead)});
        if (mapdict) part.Files.push_back({OutputName(*mapdict), std::move(update.Files.Mapdict)});
        if (tileInfoPlace && tileInfoPlace->File) part.Files.push_back(std::move(*tileInfoPlace->File));

        for (const auto& [n, level] : changed) part.Lines.push_back("Changed: " + LevelStem(n));
        if (changed.empty())
            part.Lines.push_back("No level changed (" + std::to_string(read) +
                                 " read): the map file is written as it was.");
        for (uint8_t n : update.Moved)
            part.Lines.push_back(LevelStem(n) +
                                 " no longer fits its old place and now stands after the end of the map file.");
        for (uint8_t n : update.PlanesMoved)
            part.Lines.push_back(
                LevelStem(n) + " keeps its header's place; planes that grew now stand after the end of the map file.");
        if (tileInfo) part.Lines.push_back("The TileInfo changed.");
        if (update.NewDictionary)
            part.Lines.push_back("The map dictionary could not code the new levels: a new one is written.");
        return TStatus::Ok();
    };
    return std::optional<TReadPart>{std::move(pending)};
}
