// Where each file of a loaded game came from: beside the map file, copied
// out of an executable (which one, at which position and size), read from
// the configuration, or cut from the tail of the map header. Made while the
// kinds are assembled; what the batch tool's summary and the log read.
#pragma once

#include <cstdint>
#include <string>

enum class TOrigin {
    Directory,      // the file beside the map file, at Path
    Executable,     // Size bytes at Position of the executable Executable
    Configuration,  // the values of configuration section Section (the layout)
    MapheadTail,    // the bytes of the map header after its level offsets (TileInfo)
    Missing,        // none: the game does without it
};

struct TFileOrigin {
    std::string Name;  // the file's name beside the map file ("EGADICT.CK4"), "TILEINFO" for TileInfo
    TOrigin From = TOrigin::Missing;
    std::string Path;
    std::string Executable;  // name within the map file's directory
    int32_t Position = -1, Size = -1;
    std::string Section;  // the configuration section that gave the position and size, or the values
};

// A file found beside the map file at path.
TFileOrigin BesideMapFile(const std::string& name, const std::string& path);
