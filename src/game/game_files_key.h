// A game recognised by its files rather than by its executable: the kind
// section's key "files_<H>_<A>_<C>" names its game section, where H is the
// size in bytes of the graphics header, A that of the graphics archive and
// C the CRC-32 of the map header's first 402 bytes (the RLEW tag and the
// 100 level offsets; TileInfo may follow them or not) as eight upper-case
// hexadecimal digits. The same files give the same key whether their
// headers lie beside the map file or were copied out of the executable.
#pragma once

#include <cstdint>
#include <string>

#include "maps/maphead.h"
#include "platform/stream.h"

// Bytes of the map header that the key covers.
constexpr int64_t kMapheadKeyBytes = kMapheadBytes;

// CRC-32 of the first kMapheadKeyBytes of maphead (fewer when it is
// shorter), read from position 0; the stream's position is kept.
uint32_t MapheadChecksum(TStream& maphead);

std::string GameFilesKey(int64_t headerBytes, int64_t archiveBytes, uint32_t mapheadChecksum);
