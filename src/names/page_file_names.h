// The names of the files an export of a page file writes: its walls, its
// sprites and its digitised sounds, numbered from 0 each.
#pragma once

#include <cstdint>
#include <string>

// "wall12.png"
std::string WallFileName(int64_t wall);
// "sprite3.png": sprite 3 of the page file (its page less the first sprite page).
std::string PageSpriteFileName(int64_t sprite);
// "sound5.wav"
std::string SoundFileName(int64_t sound);
