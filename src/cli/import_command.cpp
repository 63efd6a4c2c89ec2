// import: levels edited in Tiled (or as JSON) written back into the game's
// map format. Every level file is read and checked, and the new map file
// and map header are built, before anything is written; a refusal writes
// nothing, not even OUTDIR.
#include <algorithm>
#include <map>

#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/executable_headers.h"
#include "cli/game_files.h"
#include "cli/tileinfo_import.h"
#include "game/file_origins.h"
#include "game/game_maps.h"
#include "leveljson/level_json_import.h"
#include "names/level_names.h"
#include "leveljson/level_json_reader.h"
#include "maps/map_writer.h"
#include "platform/fs.h"
#include "scene/level_scene.h"
#include "tiled/tiled_level_import.h"
#include "tiled/tileset_description.h"
#include "tiled/tmx_reader.h"

namespace {

// A name an editor or a hand may well give a level file that is none of the
// names the import reads: another case ("level 1.tmx", "Level 1.TMX"),
// leading zeros ("Level 01.tmx"), another separator ("Level_1.json") or
// Tiled's JSON map (".tmj"). Such a file would otherwise be passed over.
bool LooksLikeLevelFile(const std::string& name) {
    const PathParts parts = SplitPath(name);
    const std::string ext = LowerCase(parts.ext);
    if (ext != "tmx" && ext != "tmj" && ext != "json") return false;
    const std::string stem = LowerCase(parts.name);
    if (!stem.starts_with("level")) return false;
    const size_t digits = stem.find_first_not_of(" _-", 5);
    if (digits == std::string::npos) return false;
    const std::string number = stem.substr(digits);
    return number.size() <= 3 && number.find_first_not_of("0123456789") == std::string::npos;
}

// Why a directory entry that looks like a level file is not read; "" for
// the level files the import reads.
std::string NotReadReason(const std::string& dir, const std::string& name) {
    const std::optional<TLevelFileName> parsed = ParseLevelFileName(name);
    if (parsed && name == LevelFileName(parsed->Level, parsed->Kind)) {
        const std::string why = NotAFileReason(dir + "/" + name);
        return why.empty() ? "" : name + ": " + why + "; a level file of that name belongs there";
    }
    if (!parsed && !LooksLikeLevelFile(name)) return "";
    const std::string rule = "not read: level files are named 'Level n.tmx' or 'Level n.json', in this case and "
                             "with n without leading zeros";
    if (LowerCase(SplitPath(name).ext) == "tmj")
        return name + ": " + rule + " (a Tiled map is read in Tiled's XML form: save it as .tmx)";
    return name + ": " + rule;
}

// The level numbers the selection names that the map file does not have.
std::string MissingLevels(const TLevelSelection& chosen, const TMaphead& head) {
    std::string list;
    int count = 0;
    for (int n = 0; n < kLevelSlots; ++n) {
        if (!chosen[static_cast<size_t>(n)] || UsableLevel(head, n)) continue;
        list += (count++ ? ", " : "") + std::to_string(n);
    }
    if (count == 0) return "";
    return "--levels names " + std::string(count == 1 ? "level " : "levels ") + list +
           ", which the map file does not have";
}

}  // namespace

int RunImportCommand(TBatchRun& run) {
    const std::string name = std::string(kProgram) + " import";
    auto refuse = [&](const std::string& why) {
        run.Err << name << ": " << why << "\n";
        return 1;
    };
    const std::string inDir = AbsolutePath(run.Line.positional[1]);
    const std::string outDir = AbsolutePath(run.Line.positional[2]);
    if (const std::string why = NotADirectoryReason(inDir); !why.empty())
        return refuse("INDIR '" + inDir + "' " + why +
                      (why == "does not exist" ? "" : "; it must be the directory of the level files"));
    const std::optional<std::vector<std::string>> entries = ListDirectory(inDir);
    if (!entries) return refuse("INDIR '" + inDir + "' cannot be read");
    if (SameDirectory(outDir, run.Game.MapDir))
        return refuse("OUTDIR '" + outDir +
                      "' is the game's own directory; the game's files are never replaced, choose another");
    TLoadedGame& game = run.Game;
    // The originals are the bytes the game was loaded from.
    const TFileOrigin* mapFile = &game.Map;
    const TFileOrigin* maphead = FindGameFile(game, TCompanion::MapHead);
    const TFileOrigin* mapdict = game.MapDict ? FindGameFile(game, TCompanion::MapDict) : nullptr;
    if (!mapFile->Bytes || !maphead || !maphead->Bytes)
        return refuse("the game's map file or map header was not kept while loading");
    if (game.MapDict && !mapdict) return refuse("the game's map dictionary cannot be found again");

    if (run.Line.levels && game.Maphead)
        if (std::string missing = MissingLevels(*run.Line.levels, *game.Maphead); !missing.empty()) return refuse(missing);
    // Every file that looks like a level file is read, or named with the reason it is not.
    std::vector<std::string> names = *entries;
    std::sort(names.begin(), names.end());
    for (const std::string& f : names)
        if (std::string why = NotReadReason(inDir, f); !why.empty()) return refuse(why);

    bool failed = false;
    const std::vector<TDecodedLevel> originals = DecodeLevels(run, failed);
    if (failed) return refuse("the map file's levels cannot all be decoded, so they are not written again");
    const TTilesetDescription sets = DescribeTilesets(run.Game, run.Graphics);

    // The level files of INDIR, for the chosen levels the map file has.
    std::map<uint8_t, TLevel> changed;
    std::vector<std::string> warnings;
    // What the JSON documents say of the TileInfo (their lists only).
    std::vector<std::pair<std::string, TLevelJson>> tileInfoDocs;
    int read = 0;
    TTiledReadState tiledState;  // one cell budget and one parse of each TSX file for all levels
    for (const TDecodedLevel& original : originals) {
        const std::string tmxName = LevelFileName(original.Number, TLevelFileKind::Tmx);
        const std::string jsonName = LevelFileName(original.Number, TLevelFileKind::Json);
        const std::string tmx = inDir + "/" + tmxName, json = inDir + "/" + jsonName;
        const bool hasTmx = IsRegularFile(tmx), hasJson = IsRegularFile(json);
        if (hasTmx && hasJson)
            return refuse("INDIR holds both " + tmxName + " and " + jsonName + "; keep the one to import");
        if (!hasTmx && !hasJson) continue;
        Outcome<TImportedLevel> level = Outcome<TImportedLevel>::Fail("");
        if (hasTmx) {
            auto map = ReadTmxFile(tmx, &tiledState);
            if (!map) return refuse(map.error());
            level = LevelFromTmx(*map, tmxName, sets, *original.Map);
        } else {
            auto bytes = ReadUserFile(json);
            if (!bytes) return refuse(bytes.error());
            auto doc = ParseLevelJson(*bytes, jsonName);
            if (!doc) return refuse(doc.error());
            if (doc->Level != original.Number)
                return refuse(jsonName + ": it says it is level " + std::to_string(doc->Level));
            auto fromJson = LevelFromJson(*doc, jsonName, *original.Map, sets.Sets.Roles.PlaneOf(PlaneRole::Objects));
            if (!fromJson) return refuse(fromJson.error());
            level = TImportedLevel{std::move(*fromJson), {}};
            TLevelJson lists;
            lists.MaskedTileInfo = std::move(doc->MaskedTileInfo);
            lists.UnmaskedTileInfo = std::move(doc->UnmaskedTileInfo);
            tileInfoDocs.emplace_back(jsonName, std::move(lists));
        }
        if (!level) return refuse(level.error());
        ++read;
        warnings.insert(warnings.end(), level->Warnings.begin(), level->Warnings.end());
        if (level->Level != *original.Map)
            changed[static_cast<uint8_t>(original.Number)] = std::move(level->Level);
    }
    // A level file for a level the map file does not have is no edit of it.
    for (const std::string& f : names) {
        const std::optional<TLevelFileName> parsed = ParseLevelFileName(f);
        if (!parsed) continue;
        const int n = parsed->Level;
        if (n >= kLevelSlots || (game.Maphead && game.Maphead->LevelOffsets[static_cast<size_t>(n)] > 0)) continue;
        if (run.Line.levels && !(*run.Line.levels)[static_cast<size_t>(n)]) continue;
        return refuse(f + ": the map file has no level " + std::to_string(n));
    }
    if (read == 0)
        return refuse("INDIR '" + inDir + "' holds no level file " +
                      (run.Line.levels ? "of the levels chosen" : "of the map file's levels") +
                      " (files named 'Level n.tmx' or 'Level n.json'); nothing to import");

    TMapSetBytes original;
    original.Gamemaps = *mapFile->Bytes;
    original.Maphead = *maphead->Bytes;
    original.Encoding = MapEncodingOf(game);
    original.Dictionary = game.MapDict.get();
    auto update = UpdateMapSet(original, changed);
    if (!update) return refuse(update.error());

    // The TileInfo edited in the tilesets' tile properties or the documents' lists.
    std::vector<TTileInfoStatement> statements;
    for (const auto& [file, doc] : tileInfoDocs) statements.push_back({file, &doc});
    auto tileInfo = ImportedTileInfo(game, inDir, statements, tiledState);
    if (!tileInfo) return refuse(tileInfo.error());
    std::optional<TTileInfoPlacement> tileInfoPlace;
    if (*tileInfo) {
        auto placed = PlaceTileInfo(game, **tileInfo, update->Files.Maphead);
        if (!placed) return refuse(placed.error());
        tileInfoPlace = std::move(*placed);
    }
    std::vector<TExecutableRange> ranges;
    if (tileInfoPlace && !tileInfoPlace->Executable.empty())
        ranges.push_back({tileInfoPlace->Executable,
                          {"TileInfo", tileInfoPlace->Position, static_cast<int64_t>(tileInfoPlace->Bytes.size()),
                           tileInfoPlace->Bytes}});

    // The game itself reads the copies inside its executable: they are written too.
    std::vector<TRebuiltHeader> headers{{TCompanion::MapHead, update->Files.Maphead}};
    if (mapdict) headers.push_back({TCompanion::MapDict, update->Files.Mapdict});
    auto exe = ExecutableWithHeaders(game, headers, ranges);
    if (!exe) return refuse(exe.error());

    std::vector<TOutputFile> files{{OutputName(*mapFile), std::move(update->Files.Gamemaps)},
                                   {OutputName(*maphead), std::move(update->Files.Maphead)}};
    if (mapdict) files.push_back({OutputName(*mapdict), std::move(update->Files.Mapdict)});
    if (tileInfoPlace && tileInfoPlace->File) files.push_back(std::move(*tileInfoPlace->File));
    if (exe->File) files.push_back(std::move(*exe->File));
    if (Status written = WriteAll(game, outDir, files); !written) return refuse(written.error());

    for (const std::string& w : warnings) run.Err << name << ": warning: " << w << "\n";
    for (const auto& [n, level] : changed) run.Out << "Changed: " << LevelStem(n) << "\n";
    if (changed.empty()) run.Out << "No level changed (" << read << " read): the map file is written as it was.\n";
    for (uint8_t n : update->Moved)
        run.Out << LevelStem(n) << " no longer fits its old place and now stands after the end of the map file.\n";
    for (uint8_t n : update->PlanesMoved)
        run.Out << LevelStem(n) << " keeps its header's place; planes that grew now stand after the end of the map file.\n";
    if (*tileInfo) run.Out << "The TileInfo changed.\n";
    if (update->NewDictionary) run.Out << "The map dictionary could not code the new levels: a new one is written.\n";
    if (!exe->Note.empty()) run.Out << exe->Note << "\n";
    run.Out << "Wrote";
    for (size_t i = 0; i < files.size(); ++i) run.Out << (i ? ", " : " ") << files[i].Name;
    run.Out << " into " << outDir << "\n";
    return 0;
}
