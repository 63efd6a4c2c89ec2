// Where each file of a loaded game came from: beside the map file, copied
// out of an executable (which one, at which position and size), read from
// the configuration, or cut from the tail of the map header. Made while the
// kinds are assembled; what the batch tool's summary and the log read.
//
// Each origin also keeps the file's bytes, read once while the game is
// loaded, so that nothing opens the game's files again by name: the
// loaders read them through OpenOrigin, and the imports take them as the
// originals they rebuild.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "base/outcome.h"

enum class TOrigin {
    Directory,      // the file beside the map file, at Path
    Executable,     // Size bytes at Position of the executable Executable
    Configuration,  // the values of configuration section Section (the layout)
    MapheadTail,    // the bytes of the map header after its level offsets (TileInfo)
    Missing,        // none: the game does without it
};

// A file's bytes, shared by its origin and the streams read from it.
using TFileBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct TFileOrigin {
    std::string Name;  // the file's name beside the map file ("EGADICT.CK4"), "TILEINFO" for TileInfo
    TOrigin From = TOrigin::Missing;
    std::string Path;
    std::string Executable;  // name within the map file's directory
    int32_t Position = -1, Size = -1;
    std::string Section;  // the configuration section that gave the position and size, or the values
    TFileBytes Bytes;     // the file's bytes as loaded; null for the configuration's values and missing files
};

// No data file of these games comes near this size (the largest, a page
// file, holds a few megabytes); a larger file is not read into memory.
constexpr int64_t kMaxGameFileBytes = int64_t{64} << 20;

// A file found beside the map file at path, without its bytes.
TFileOrigin BesideMapFile(const std::string& name, const std::string& path);

// Every byte of the file at path, read once; the reason when it cannot be
// read or is larger than kMaxGameFileBytes.
TOutcome<TFileBytes> ReadGameFile(const std::string& path);

// A read-only stream over the origin's bytes, at position 0 (the bytes are
// shared, not copied); null when the origin keeps none.
TStreamPtr OpenOrigin(const TFileOrigin& origin);
// The same over bytes that belong to no origin yet.
TStreamPtr OpenBytes(const TFileBytes& bytes);

// The name a rebuilt game file takes in the output directory: the file's own
// name on disk, or the usual name of one the game keeps in its executable.
std::string OutputName(const TFileOrigin& file);

// Where a file came from, for messages: "beside the map file", "from
// GAME.EXE at position $00001234 (1024 bytes)".
std::string OriginPlace(const TFileOrigin& origin);
