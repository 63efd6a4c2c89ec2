// The level file formats of the way there and back (Tiled's TMX, the level
// JSON document): each with its kind and file names (names/level_names.h),
// the folder `all` writes it into, whether its files need the Tiled
// tilesets beside them, its writer (the text of one level's file) and its
// reader back to a level of the map writer. The commands that write level
// files and the way back loop over this table; a new format is one row.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "game/loaded_game.h"
#include "leveljson/level_json_reader.h"
#include "maps/level.h"
#include "maps/map_writer.h"
#include "names/level_names.h"
#include "scene/scene_graphics.h"
#include "tiled/tileset_description.h"
#include "tiled/tmx_reader.h"

// What a level's file is written from.
struct TLevelWriteContext {
    const TLoadedGame& Game;
    const TSceneGraphics& Graphics;
    const TTiledTilesets* Sets = nullptr;  // the tilesets written beside, for the formats that need them
};

// What a level's file is read back with.
struct TLevelReadContext {
    const TTilesetDescription& Tilesets;
    TTiledReadState& Tiled;  // one cell budget and one parse of each TSX file for all levels of a folder
};

struct TLevelFileRead {
    TLevel Level;
    std::vector<std::string> Warnings;  // one line each, naming the file
    // What the file states of the game's TileInfo besides the tilesets (a
    // JSON document's lists); none for a format that keeps it in the tilesets.
    std::optional<TLevelJson> TileInfoLists;
};

struct TLevelFormat {
    TLevelFileKind Kind;
    const char* Folder;  // the folder `all` writes the files into: "tmx", "json"
    bool NeedsTilesets;  // its files refer to the Tiled tilesets, written beside them first
    std::string (*Write)(const TLevelWriteContext& context, int32_t number, const TLevel& level);
    // The file `path` (named `name` in messages) of level `number`, read over
    // the level as the map file holds it.
    TOutcome<TLevelFileRead> (*Read)(const TLevelReadContext& context, const std::string& path, const std::string& name,
                                     int32_t number, const TLevel& original);
};

std::span<const TLevelFormat> LevelFormats();
const TLevelFormat& LevelFormatOf(TLevelFileKind kind);
