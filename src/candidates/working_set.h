// Trying the scan's candidates together: every graphics header with every
// dictionary, the map headers that decode best, and the layout detection of
// each pair for the tile counts that size the TileInfo. Exactly one working
// combination is a game that can be opened as if it were configured. Apart
// from it, every audio header with every dictionary: the one pair that
// works joins the game (a game plays without sound, so none or several
// leave the game without them).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "candidates/candidate_types.h"
#include "graphics/egahead.h"
#include "graphics/planar.h"
#include "maps/huffman.h"

struct TScanInputs {
    std::span<const uint8_t> Exe;      // the executable as read (unpacked)
    std::span<const uint8_t> Archive;  // the graphics archive
    std::span<const uint8_t> MapFile;
    bool Carmackized = true;  // false for MAPTEMP files (RLEW only)
    TScanCandidates Candidates;
    // The archive's video kind (its tile sizes and table rule).
    TVideoLayout Layout = TVideoLayout::EGA;
    // The audio archive (empty: none) and whether its chunks are
    // Huffman-coded (then a dictionary is looked for with its header).
    std::span<const uint8_t> AudioArchive;
    bool AudioHuffman = true;
};

// Everything a game section holds for a found game.
struct TFoundGame {
    TExeRange Dict, Head, Maphead, TileInfo;
    bool FourByteHead = false;
    int32_t UnmaskInfo = 0, MaskedInfo = 1, SpriteInfo = 2;
    // Tile8Count .. Tile32MCount, then Tile8Start .. Tile32MStart.
    std::array<uint16_t, 12> Tiles{};
    // The audio header and dictionary, when exactly one pair of them works
    // (the dictionary none for stored chunks); Size 0 for none.
    TExeRange AudioHead, AudioDict;
};

struct TWorkingSetResult {
    std::vector<std::string> Lines;  // one per candidate and per combination, for the log
    std::optional<TFoundGame> Game;  // set when exactly one combination works
};

TWorkingSetResult FindWorkingSet(const TScanInputs& in);

// The TileInfo after a map header at mapheadPos: two bytes for each unmasked
// and six for each masked 16x16 tile, or, where the executable ends before
// that, the four sides of each masked tile; none when even they do not fit.
TExeRange TileInfoAfterMaphead(int64_t exeSize, int64_t mapheadPos, uint16_t unmasked, uint16_t masked);
