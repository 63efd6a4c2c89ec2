// The two icon sheets compiled into the program: the tile-side overlay icons
// ("collision.png") and the hexadecimal digits ("hexdigits.png"), readable
// as "incbin::collision.png" and "incbin::hexdigits.png" once registered.
#pragma once

#include "image/bitmap.h"

// 256 x 16, 16 cells of 16 x 16 side by side: index 0 transparent white,
// 1 red (bottom and left sides), 2 yellow (top and right sides).
TBitmapPtr BuildCollisionSheet();
// 8 x 128, the digits 0 to F as cells of 8 x 8 stacked vertically: index 0
// white, 1 black, no transparency.
TBitmapPtr BuildHexDigitSheet();

// Encodes both sheets as PNG and registers them as embedded files; also
// starts the image module so that the drawing layer can load them. Call once
// at start-up (later calls change nothing).
void RegisterEmbeddedImages();
