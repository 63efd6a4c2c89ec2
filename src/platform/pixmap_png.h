// Writes a pixmap as a true-colour PNG file (8 bits a channel; RGB for a
// 24-bit pixmap, RGBA for a 32-bit one; no interlace, filter 0 on every row).
// Screenshots of the frame are written this way.
#pragma once

#include <string>

#include "platform/pixmap.h"

// False when the file cannot be written.
bool SavePixmapPNG(const Pixmap& pixmap, const std::string& path);
