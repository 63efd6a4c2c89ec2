#include "game/file_origins.h"

TFileOrigin BesideMapFile(const std::string& name, const std::string& path) {
    TFileOrigin origin;
    origin.Name = name;
    origin.From = TOrigin::Directory;
    origin.Path = path;
    return origin;
}
