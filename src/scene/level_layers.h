// A level as indexed images over the tiles' palette, one per layer or one
// composed picture, and the PNG files the viewer's grab and the batch tool
// write from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/loaded_game.h"
#include "names/level_names.h"  // the names of the files SaveLevelImages writes
#include "image/bitmap.h"
#include "maps/level.h"
#include "platform/write_report.h"
#include "scene/scene_graphics.h"

// The level as five images of 16 x Width by 16 x Height pixels over one
// palette: background, foreground, object icons, markers' labels and
// numbers (of the objects without a sprite), overlay icons, sprites. Index Transparent is
// transparent: the entry after the colours, or with a full 256-colour
// palette the entry it can spare (image/spare_color.h).
struct TLevelLayers {
    std::array<TBitmapPtr, 5> Layers;
    std::array<bool, 5> Used{};
    uint8_t Transparent = 0;
};

// Empty layers (all null) without a level or for one whose planes are short.
// The overlay uses the game's TileInfo.
TLevelLayers BuildLevelLayers(const TLoadedGame& game, const TSceneGraphics& graphics, const TLevel* level);
// Which images of a level SaveLevelImages writes.
enum class LevelImages {
    Layers,               // every used layer as "Level n Plane l.png" (the viewer's F2)
    Composed,             // "Level n.png": background, foreground and sprites (F3)
    ComposedWithMarkers,  // the same with the objects' icons and markers' labels under
                          // the sprites (not the digits of values nobody knows): what
                          // the Tiled maps show
};
// The level's images written band by band, kLevelBandCells rows of cells
// at a time, each band painted, filtered and compressed before the next, so
// that no image is held whole: the same files as BuildLevelLayers' layers
// written whole, a composed picture being its layers laid onto layer 0 in
// order. dir is a path ending in "/", or "" for the current
// directory. Each file is written under a temporary name until complete;
// the report counts the files written and names those that could not be.
// Fails with "the level has no image", writing nothing, when the level has
// none (no level, or short planes).
TStatus SaveLevelImages(const TLoadedGame& game, const TSceneGraphics& graphics, const TLevel* level, int32_t number,
                        LevelImages images, const std::string& dir, TWriteReport& report);
inline constexpr int32_t kLevelBandCells = 8;
// The bytes SaveLevelImages holds while it writes this level's images.
uint64_t LevelBandBytes(const TLevel& level, bool composed);
