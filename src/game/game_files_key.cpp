#include "game/game_files_key.h"

#include <zlib.h>

#include <cstdio>

uint32_t MapheadChecksum(TStream& maphead) {
    const int64_t keep = maphead.Pos();
    uint8_t bytes[kMapheadKeyBytes];
    maphead.Seek(0);
    const int64_t got = maphead.ReadAvailable(bytes, kMapheadKeyBytes);
    maphead.Seek(keep);
    uLong crc = crc32(0L, Z_NULL, 0);
    if (got > 0) crc = crc32(crc, bytes, static_cast<uInt>(got));
    return static_cast<uint32_t>(crc);
}

std::string GameFilesKey(int64_t headerBytes, int64_t archiveBytes, uint32_t mapheadChecksum) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(mapheadChecksum));
    return "files_" + std::to_string(headerBytes) + "_" + std::to_string(archiveBytes) + "_" + crc;
}
