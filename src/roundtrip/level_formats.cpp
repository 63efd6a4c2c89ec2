/*
 * Ties each level file kind to a writer and a reader in one table, so that callers work through
 * its function pointers and need not know the format. Both readers start from the original level
 * and give the same result type, and a failure in any step is passed straight up.
 */
#include "roundtrip/level_formats.h"

#include "leveljson/level_json_import.h"
#include "leveljson/level_json_writer.h"
#include "scene/level_scene.h"
#include "tiled/tiled_level_import.h"
#include "tiled/tiled_map.h"

namespace {

std::string WriteTmx(const TLevelWriteContext& c, int32_t, const TLevel& level) {
    // Sets is dereferenced here, so it must be set before a TMX is written; the JSON writer does
    // not touch it.
    return LevelTmx(level, *c.Sets, LevelObjects(level, c.Graphics, c.Game.Sprites.get()));
}

TOutcome<TLevelFileRead> ReadTmx(const TLevelReadContext& c, const std::string& path, const std::string& name, int32_t,
                                 const TLevel& original) {
    TTiledMap map = QUILL_TRY(ReadTmxFile(path, &c.Tiled));
    TImportedLevel level = QUILL_TRY(LevelFromTmx(map, name, c.Tilesets, original));
    // No TileInfo lists come from a TMX, so the caller records no document statement for it.
    return TLevelFileRead{std::move(level.Level), std::move(level.Warnings), std::nullopt};
}

std::string WriteJson(const TLevelWriteContext& c, int32_t number, const TLevel& level) {
    return LevelJson(number, level, c.Game.Roles, c.Game.Sprites.get(), c.Game.TileInfo.get());
}

TOutcome<TLevelFileRead> ReadJson(const TLevelReadContext& c, const std::string& path, const std::string& name,
                                  int32_t number, const TLevel& original) {
    std::vector<uint8_t> bytes = QUILL_TRY(ReadUserFile(path));
    TLevelJson doc = QUILL_TRY(ParseLevelJson(bytes, name));
    // The number comes from the file's name: a file claimed as level 3 whose document says 5 is
    // refused.
    if (doc.Level != number)
        return TOutcome<TLevelFileRead>::Fail(name + ": it says it is level " + std::to_string(doc.Level));
    TLevel level = QUILL_TRY(LevelFromJson(doc, name, original, c.Tilesets.Sets.Roles.PlaneOf(TPlaneRole::Objects)));
    // Only the two lists are moved out, after LevelFromJson has read the document; the other
    // fields of the result keep their defaults.
    TLevelJson lists;
    lists.MaskedTileInfo = std::move(doc.MaskedTileInfo);
    lists.UnmaskedTileInfo = std::move(doc.UnmaskedTileInfo);
    return TLevelFileRead{std::move(level), {}, std::move(lists)};
}

// In the order `all` has always written them: the JSON documents need
// nothing but the level and go with its images; the maps wait for the tilesets.
const TLevelFormat kFormats[] = {
    {TLevelFileKind::Json, "json", false, WriteJson, ReadJson},
    {TLevelFileKind::Tmx, "tmx", true, WriteTmx, ReadTmx},
};

}  // namespace

std::span<const TLevelFormat> LevelFormats() { return kFormats; }

const TLevelFormat& LevelFormatOf(TLevelFileKind kind) {
    for (const TLevelFormat& f : kFormats)
        if (f.Kind == kind) return f;
    // A kind missing from the table gets the first row, JSON, so reordering the rows changes this
    // fallback too.
    return kFormats[0];
}
