// A Catacomb Abyss game built from the shipped configuration's knowledge of
// it, since no copy of the game is at hand: GAMEMAPS.ABS with one level that
// holds every object value of the game's table (and a few values it does
// not know), EGAGRAPH.ABS with the chunk layout of GFXE_ABS.H (626 chunks,
// 309 pictures of which the table's are drawn 64 pixels square), and an
// LZEXE-packed CATABYSS.EXE whose unpacked form has the game's size (201120
// bytes) and holds the graphics header, map header, TileInfo and graphics
// dictionary at the positions of its game section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo_game.h"

struct TAbyssGame {
    std::vector<TDemoFile> Files;  // GAMEMAPS.ABS, EGAGRAPH.ABS, CATABYSS.EXE
    // The headers as the executable holds them, and where.
    std::vector<uint8_t> Head, Dict, Maphead, TileInfo;
    int64_t HeadPos = 0, DictPos = 0, MapheadPos = 0, TileInfoPos = 0;
    int64_t UnpackedSize = 0;
    // The level: its size and, cell by cell, its object plane.
    uint16_t Width = 0, Height = 0;
    std::vector<uint16_t> Objects;
};

// The game laid out by the game section `section` of the configuration file
// `ini` (its positions, sizes and tile layout) and filled with the values of
// its object table. With `moved`, every header lies that many bytes after
// its configured position: a release the section does not describe.
TAbyssGame BuildAbyssGame(const std::string& ini, const std::string& section = "CATABYSS", int64_t moved = 0);
// Writes the files into dir (created when missing); false when one cannot be written.
bool WriteAbyssGame(const TAbyssGame& game, const std::string& dir);
