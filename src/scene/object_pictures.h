// The pictures drawn for objects other than a sprite as the archive or the
// page file holds it: an archive picture shrunk to the map's scale (for a
// game that draws its actors as scaled pictures, as the Catacomb games do)
// and a picture with the direction its object faces marked on it (for a
// value whose game has no picture of that facing).
#pragma once

#include <cstdint>
#include <optional>

#include "image/bitmap.h"

// The cell of the map is 16 pixels; the games' scaled pictures are 64
// pixels tall and stand as tall as a wall, which is one cell: four picture
// pixels make one pixel of the map.
constexpr int32_t kCellPixels = 16;
constexpr int32_t kPicturePixelsPerCellPixel = 4;
// The frame a scaled picture is laid into (64 x 64: its pixels from the
// top-left corner, the rest background) and whose centre stands on the
// actor.
constexpr int32_t kPictureFrame = kCellPixels * kPicturePixelsPerCellPixel;

struct TShrunkPicture {
    TBitmapPtr Bitmap;
    int32_t DX = 0, DY = 0;  // its top-left corner from the cell's
};

// A picture as the game scales it, at the map's scale: the pixels of colour
// `background` (-1: none) are left out (transparent); the columns holding
// nothing else are dropped and the rest centred on the frame's centre, as
// the game centres them on the actor; every row is kept (the game scales
// all 64 rows, so the picture's height fixes its size). dx, dy place the
// frame's top-left corner from the cell's (-24, -24 centre it on the cell).
// Nearest sampling: pixel (x, y) is the picture's (first + x * 4, y * 4),
// first being its first column kept. None for a picture without pixels or
// with nothing but background.
std::optional<TShrunkPicture> ShrinkPicture(const TBitmap& picture, int32_t background, int32_t dx, int32_t dy);

// A copy of picture with an arrow at the edge of the object's cell, whose
// top-left corner is at (cellX, cellY) in the picture, pointing the way
// `facing` (TFacing: 0 north, 1 east, 2 south, 3 west) says: the colour
// of the picture's table nearest to yellow, outlined in the one nearest to
// black. Only the pixels of the cell that the picture covers are drawn.
// Null for a facing outside 0..3 or a picture without pixels.
TBitmapPtr MarkFacing(const TBitmap& picture, int32_t facing, int32_t cellX, int32_t cellY);
