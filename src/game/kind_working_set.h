// What one graphics kind is assembled from: the sources found beside the
// map file or copied out of the executable, where each came from, and the
// values the game section gives. Starts empty for every kind; filled by the
// kind assembly and the executable step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/file_origins.h"
#include "graphics/graphics_info.h"
#include "platform/stream.h"

enum class THeadWidthKind { NotSet, FourByte, ThreeByte };

struct TKindWorkingSet {
    TStreamPtr DictSource;
    TStreamPtr HeadSource;
    TStreamPtr MapDictSource;
    TStreamPtr MapheadSource;
    TGraphicsInfoPtr KindGfxInfo;
    TStreamPtr TileInfoSource;
    // Where each source came from, with its bytes; the name is set for every one.
    TFileOrigin DictOrigin, HeadOrigin, MapDictOrigin, MapheadOrigin, GfxInfoOrigin, TileInfoOrigin;
    int32_t UnmaskInfo = 0;
    int32_t MaskedInfo = 1;
    int32_t SpriteInfoChunk = 2;
    THeadWidthKind HeadWidth = THeadWidthKind::NotSet;
    bool NoTileInfo = false;
    bool NeedUnpack = false;
    std::string UnpackList;
    // What could not be read, one description each ("EGADICT.CK4 beside the
    // map file ends too early"), for the message that ends a failed start-up.
    std::vector<std::string> Damaged;
    bool Finished = false;
};
