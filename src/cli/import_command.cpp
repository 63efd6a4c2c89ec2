// import: levels edited in Tiled (or as JSON) written back into the game's
// map format. Every level file is read and checked, and the new map file
// and map header are built, before anything is written; a refusal writes
// nothing, not even OUTDIR.
#include <map>

#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/executable_headers.h"
#include "cli/game_files.h"
#include "game/file_origins.h"
#include "leveljson/level_json_import.h"
#include "names/level_names.h"
#include "leveljson/level_json_reader.h"
#include "maps/map_writer.h"
#include "platform/fs.h"
#include "tiled/tiled_level_import.h"
#include "tiled/tileset_description.h"
#include "tiled/tmx_reader.h"

namespace {

MapEncoding EncodingOf(const TLoadedGame& game) {
    if (game.MapDict) return MapEncoding::Huffman;
    return game.IsMapTemp ? MapEncoding::RlewOnly : MapEncoding::Carmack;
}

bool SameLevel(const MapLevel& a, const TGalaxyMap& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Name == b.Name && a.Planes == b.Planes;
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
    if (GetPathType(inDir) != PathType::Directory) return refuse("INDIR '" + inDir + "' does not exist");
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

    bool failed = false;
    const std::vector<TDecodedLevel> originals = DecodeLevels(run, failed);
    if (failed) return refuse("the map file's levels cannot all be decoded, so they are not written again");
    const TTilesetDescription sets = DescribeTilesets(run.Game, run.Graphics);

    // The level files of INDIR, for the chosen levels the map file has.
    std::map<uint8_t, MapLevel> changed;
    std::vector<std::string> warnings;
    int read = 0;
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
            auto map = ReadTmxFile(tmx);
            if (!map) return refuse(map.error());
            level = LevelFromTmx(*map, tmxName, sets, *original.Map);
        } else {
            auto bytes = ReadUserFile(json);
            if (!bytes) return refuse(bytes.error());
            auto doc = ParseLevelJson(*bytes, jsonName);
            if (!doc) return refuse(doc.error());
            if (doc->Level != original.Number)
                return refuse(jsonName + ": it says it is level " + std::to_string(doc->Level));
            auto fromJson = LevelFromJson(*doc, jsonName, *original.Map);
            if (!fromJson) return refuse(fromJson.error());
            level = TImportedLevel{std::move(*fromJson), {}};
        }
        if (!level) return refuse(level.error());
        ++read;
        warnings.insert(warnings.end(), level->Warnings.begin(), level->Warnings.end());
        if (!SameLevel(level->Level, *original.Map))
            changed[static_cast<uint8_t>(original.Number)] = std::move(level->Level);
    }
    // A level file for a level the map file does not have is no edit of it.
    if (auto files = ListDirectory(inDir)) {
        for (const std::string& f : *files) {
            const std::optional<TLevelFileName> parsed = ParseLevelFileName(f);
            if (!parsed) continue;
            const int n = parsed->Level;
            if (n >= kLevelSlots || (game.Maphead && game.Maphead->LevelOffsets[static_cast<size_t>(n)] > 0)) continue;
            if (run.Line.levels && !(*run.Line.levels)[static_cast<size_t>(n)]) continue;
            return refuse(f + ": the map file has no level " + std::to_string(n));
        }
    }

    MapSetOriginal original;
    original.Gamemaps = *mapFile->Bytes;
    original.Maphead = *maphead->Bytes;
    original.Encoding = EncodingOf(game);
    original.Dictionary = game.MapDict.get();
    auto update = UpdateMapSet(original, changed);
    if (!update) return refuse(update.error());

    // The game itself reads the copies inside its executable: they are written too.
    std::vector<TRebuiltHeader> headers{{TCompanion::MapHead, update->Files.Maphead}};
    if (mapdict) headers.push_back({TCompanion::MapDict, update->Files.Mapdict});
    auto exe = ExecutableWithHeaders(game, headers);
    if (!exe) return refuse(exe.error());

    std::vector<TOutputFile> files{{OutputName(*mapFile), std::move(update->Files.Gamemaps)},
                                   {OutputName(*maphead), std::move(update->Files.Maphead)}};
    if (mapdict) files.push_back({OutputName(*mapdict), std::move(update->Files.Mapdict)});
    if (exe->File) files.push_back(std::move(*exe->File));
    if (Status written = WriteAll(outDir, files); !written) return refuse(written.error());

    for (const std::string& w : warnings) run.Err << name << ": warning: " << w << "\n";
    for (const auto& [n, level] : changed) run.Out << "Changed: " << LevelStem(n) << "\n";
    if (changed.empty()) run.Out << "No level changed (" << read << " read): the map file is written as it was.\n";
    for (uint8_t n : update->Moved)
        run.Out << LevelStem(n) << " no longer fits its old place and now stands after the end of the map file.\n";
    if (update->NewDictionary) run.Out << "The map dictionary could not code the new levels: a new one is written.\n";
    if (!exe->Note.empty()) run.Out << exe->Note << "\n";
    run.Out << "Wrote";
    for (size_t i = 0; i < files.size(); ++i) run.Out << (i ? ", " : " ") << files[i].Name;
    run.Out << " into " << outDir << "\n";
    return 0;
}
