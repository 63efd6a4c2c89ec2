// The 256-colour palette of a VGA game taken from its executable, for games
// that ship no palette file: the executables beside the map file are read
// (unpacked in memory when LZEXE-packed) and searched for the palette.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "game/loaded_game.h"
#include "graphics/palettes.h"

struct TExecutablePalette {
    TPalette Colors;
    std::string File;     // the executable's name, without directory
    size_t Position = 0;  // byte position in the executable as read (unpacked)
};

// The first palette found, taking the executables of the map file's
// directory in listing order (each read through OpenLoadedExecutable, so
// one the identification read is not read again); none when no executable
// holds one. Logs nothing.
std::optional<TExecutablePalette> FindExecutablePalette(TLoadedGame& game);
