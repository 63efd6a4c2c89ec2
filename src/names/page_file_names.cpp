/*
 * Builds each name from a lower-case stem, the unpadded number and a fixed extension.
 */
#include "names/page_file_names.h"

std::string WallFileName(int64_t wall) { return "wall" + std::to_string(wall) + ".png"; }

std::string PageSpriteFileName(int64_t sprite) { return "sprite" + std::to_string(sprite) + ".png"; }

std::string SoundFileName(int64_t sound) { return "sound" + std::to_string(sound) + ".wav"; }
