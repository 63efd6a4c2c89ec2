// The picture of a marker, a value that the game reads without drawing
// anything for it (a door's target, a patrol's turning point): its label in
// the program's font, black capitals ringed in yellow on a transparent
// 16 x 16 cell, so that the tiles under it still show (four door targets
// lie on every Keen door); one line of up to two characters centred or two
// such lines. The level images paste it and the Tiled markers tileset shows
// it, so both draw the same pixels.
#pragma once

#include <string>

#include "image/bitmap.h"

constexpr uint32_t kMarkerInk = 0xFF000000u;   // black
constexpr uint32_t kMarkerHalo = 0xFFFFFF55u;  // yellow

// label: lines split by '|' (at most two, each cut to two characters, in
// capitals). The bitmap's table is transparent (index 0), ink (1), halo
// (2); with a palette the ink and the halo are its entries nearest to
// black and yellow, so that the picture shows the colours a level image in
// that palette draws.
TBitmapPtr MarkerPicture(const std::string& label, const TColorTable* palette = nullptr);
