// The names of the files the programs write: the level images, the level
// files of Tiled and JSON (and reading those names back), the pictures of
// the Tiled sprite tileset, and the names of rebuilt game files. Every
// writer and reader of these names takes them from here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/file_origins.h"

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

// A picture of the Tiled sprite tileset, "sprite 5.png" for sprite 5.
std::string SpriteImageName(int32_t sprite);

// The name a rebuilt game file takes in the output directory: the file's own
// name on disk, or the usual name of one the game keeps in its executable.
std::string OutputName(const TFileOrigin& file);
