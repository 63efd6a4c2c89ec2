// The names of a level's files: its images, and the Tiled and JSON files an
// editor round trip writes and reads back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// "Level 3": the stem of every file of level 3.
std::string LevelStem(int32_t level);
// The composed level picture, "Level 3.png".
std::string LevelFileName(int32_t level);
// One layer of a level, "Level 3 Plane 1.png".
std::string LevelPlaneFileName(int32_t level, int layer);

// The level files an editor round trip reads back.
enum class TLevelFileKind { Tmx, Json };
// "Level 3.tmx", "Level 3.json".
std::string LevelFileName(int32_t level, TLevelFileKind kind);
struct TLevelFileName {
    int32_t Level = 0;
    TLevelFileKind Kind = TLevelFileKind::Tmx;
};
// The level and kind of a level file's name: "Level " + a number of one to
// three digits + ".tmx" or ".json" (the extension in any case). None for
// any other name; the number is not checked against the map file's slots.
std::optional<TLevelFileName> ParseLevelFileName(const std::string& name);
