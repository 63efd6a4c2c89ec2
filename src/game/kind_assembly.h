// The second phase of start-up: for each graphics kind found beside the map
// file, open its companion files, have the missing ones extracted from the
// game's executable, and build the map header, the level dictionary, the
// graphics reader and the tile information.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "game/answers.h"
#include "game/companion_files.h"
#include "game/file_origins.h"
#include "game/loaded_game.h"
#include "platform/stream.h"

enum class HeadWidthKind { NotSet, FourByte, ThreeByte };

// What one kind is assembled from; starts empty for every kind.
struct TKindWorkingSet {
    StreamPtr DictSource;
    StreamPtr HeadSource;
    StreamPtr MapDictSource;
    StreamPtr MapheadSource;
    TGraphicsInfoPtr KindGfxInfo;
    StreamPtr TileInfoSource;
    // Where each source came from; the name is set for every one.
    TFileOrigin DictOrigin, HeadOrigin, MapDictOrigin, MapheadOrigin, GfxInfoOrigin, TileInfoOrigin;
    int32_t UnmaskInfo = 0;
    int32_t MaskedInfo = 1;
    int32_t SpriteInfoChunk = 2;
    HeadWidthKind HeadWidth = HeadWidthKind::NotSet;
    bool NoTileInfo = false;
    bool NeedUnpack = false;
    std::string UnpackList;
    // What could not be read, one description each ("EGADICT.CK4 beside the
    // map file ends too early"), for the message that ends a failed start-up.
    std::vector<std::string> Damaged;
    bool Finished = false;
};

// Tries the kinds in the order VGA, EGA, CGA until one is finished, then,
// when no map header was loaded, runs the missing-header path (which ends the
// program: false), else logs the header summary. True: the game is loaded.
bool AssembleKinds(TLoadedGame& game, TGameAnswers& answers);

// The colour table of a palette section: "colors" entries (cut to 0..256),
// entry i from key i with its alpha forced opaque. None without a name or
// without the section.
// A new reader of the kind's class.
TEGAGraphReaderPtr NewReader(GraphKind kind);

std::optional<std::vector<int32_t>> LoadPaletteSection(TIniParser& config, const std::string& name);

// Where a file came from, for messages: "beside the map file", "from
// GAME.EXE at position $00001234 (1024 bytes)".
std::string OriginPlace(const TFileOrigin& origin);

// Opens the companion file for reading; null when there is no such file.
// origin gets the file's name, and its path when it is found.
StreamPtr OpenCompanion(const std::string& dir, TCompanion file, GraphKind kind, const std::string& suffix,
                        TFileOrigin& origin);
