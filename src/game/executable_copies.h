// The copies of a game's header files inside its own executable. A game
// such as Keen 4 reads its map header, graphics header and dictionary, and
// its audio header and dictionary, from its program, at the places the game section of the configuration gives,
// whatever files lie beside the map file: quillmap reads those files first,
// the game never does. What the imports write back and what loading warns
// about when the two disagree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/companion_files.h"
#include "game/loaded_game.h"

struct TExecutableCopy {
    TCompanion File = TCompanion::MapHead;  // MapHead, MapDict, Head, Dict, AudioHead or AudioDict
    std::string Name;                       // the file's usual name beside the map file ("MAPHEAD.CK4")
    std::string Executable;                 // the executable's name within the map file's directory
    std::string Section;                    // the game section that gives the place
    int32_t Position = -1, Size = -1;
};

// The executable that identified the game (the one its data was copied out
// of, else the one in the map file's directory whose size the kind section
// maps to the game's section); none when there is none.
std::optional<std::string> GameExecutable(const TLoadedGame& game);

// Every header file the game's section places inside that executable.
std::vector<TExecutableCopy> ExecutableCopies(const TLoadedGame& game);

// One line for each header file beside the map file whose bytes are not the
// executable's copy that the game itself reads, naming both
// ("MAPHEAD.CK4 beside GAMEMAPS.CK4 differs from its copy in KEEN4E.EXE at
// 161328 (402 bytes), which the game reads").
std::vector<std::string> HeaderDisagreements(const TLoadedGame& game);
