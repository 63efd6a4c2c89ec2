// The way back's TileInfo: what the Tiled tilesets of a level folder (their tile
// properties, tiled/tile_properties.h) and the level JSON documents
// (leveljson/level_json_tileinfo.h) state about the game's TileInfo, merged
// into one edited table, and that table written back where the game keeps
// it: the tail of its map header, its TILEINFO file, or the range of its
// executable it was copied out of.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "roundtrip/edit_folder.h"
#include "roundtrip/executable_headers.h"
#include "game/loaded_game.h"
#include "leveljson/level_json_reader.h"
#include "base/outcome.h"
#include "tiled/tmx_reader.h"

struct TTileInfoStatement {
    std::string File;  // the document's name, for messages
    const TLevelJson* Doc = nullptr;
};

// The edited TileInfo; null when the game has none or nothing in INDIR
// changes it. Two files that edit one value differently, and values that do
// not fit, are refused naming the file. The tilesets are those the folder's
// registry claimed, read through the maps' state, so those the maps named
// are not parsed again.
TOutcome<TTileInfoPtr> ImportedTileInfo(const TLoadedGame& game, const TEditFolder& folder,
                                        const std::vector<TTileInfoStatement>& docs, TTiledReadState& tiled);

// Where the edited table goes: written over the map header's bytes (maphead,
// which the import writes anyway) when it came from there; otherwise the
// TILEINFO file it came from, or the range of the executable it was copied
// out of.
struct TTileInfoPlacement {
    std::optional<TOutputFile> File;
    std::string Executable;  // "" when it goes into no executable
    int64_t Position = -1;
    std::vector<uint8_t> Bytes;  // for the executable
};
TOutcome<TTileInfoPlacement> PlaceTileInfo(const TLoadedGame& game, const TTileInfo& edited,
                                           std::vector<uint8_t>& maphead);
