// A game of the TED5 family that keeps its headers only inside a packed
// executable, built from the demo game: the demo's map file and archive
// beside an LZEXE-packed program whose unpacked form holds the demo's
// dictionary, graphics header, map header and TileInfo at known positions,
// with decoys the executable scan also reports: a second RLEW tag followed by
// offsets no map file holds, and a second dictionary-shaped block (a
// well-formed tree of another archive).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo_game.h"

struct TSyntheticExeGame {
    // GAMEMAPS.DMO, EGAGRAPH.DMO and the packed GAME.EXE.
    std::vector<TDemoFile> Files;
    int64_t UnpackedSize = 0;
    // Positions and sizes within the unpacked executable.
    int64_t DictPos = 0, DictSize = 0;
    int64_t HeadPos = 0, HeadSize = 0;
    int64_t MapheadPos = 0, MapheadSize = 402;
    int64_t TileInfoPos = 0, TileInfoSize = 0;
    int64_t DecoyMapheadPos = 0, DecoyDictPos = 0;
};

TSyntheticExeGame BuildSyntheticExeGame();
// Writes the files into dir (created when missing); false when one cannot be written.
bool WriteSyntheticExeGame(const TSyntheticExeGame& game, const std::string& dir);
