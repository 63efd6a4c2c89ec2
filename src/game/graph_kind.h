// The graphics kinds a game directory may hold, each with the letter that
// starts the names of its files.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/video_kinds.h"

// The graphics kinds, always tried in the order of GraphKindTable().
enum class TGraphKind { VGA, EGA, CGA };

struct TGraphKindInfo {
    TGraphKind kind;
    char Letter;       // prefixes the kind's file names: L + "GADICT", "GFXINFO" + L, ...
    const char* name;  // "VGA", "EGA", "CGA"
    uint8_t Bit;       // bit of the kind in TLoadedGame::GraphKinds
};

// VGA, EGA, CGA.
const std::array<TGraphKindInfo, 3>& GraphKindTable();
const TGraphKindInfo& KindInfo(TGraphKind kind);

// The video kind whose tile sizes, table rule, palette and decoder the
// kind's archive uses.
const TVideoKind& VideoKindOf(TGraphKind kind);
