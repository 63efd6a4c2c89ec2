// Levels decoded out of map files that tests wrote or found on disk: the
// file read whole, then decoded as a loaded game's levels are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maps/huffman.h"
#include "maps/level_decoding.h"
#include "maps/maphead.h"

// Level `level` of the map bytes, named `location` in the log and messages.
TLevelLoad DecodeMapBytes(const std::vector<uint8_t>& bytes, const TMapheadPtr& head, uint8_t level,
                          TMapEncoding encoding, const THuffTreePtr& dict = nullptr,
                          const std::string& location = "GAMEMAPS");
// The same for the file at `path`; a file that cannot be read gives no bytes.
TLevelLoad DecodeMapFile(const std::string& path, const TMapheadPtr& head, uint8_t level, TMapEncoding encoding,
                         const THuffTreePtr& dict = nullptr);
