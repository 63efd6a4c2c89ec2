// The viewer's state record: the loaded game and its pictures, the level
// shown, the view over it, and the images the window draws.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/loaded_game.h"
#include "maps/level.h"
#include "scene/scene_graphics.h"

class Image;

struct TViewerState {
    // Filled by the start-up.
    TLoadedGame Game;
    int32_t ScreenWidth = 640;
    int32_t ScreenHeight = 480;
    int32_t ScreenDepth = 0;  // 0: a window; otherwise full screen at this depth
    int32_t ScreenHz = 60;
    int32_t LevelNumber = 0;

    // The game's tilesets and sprite pictures (BuildViewerImages).
    TSceneGraphics Graphics;

    // The level shown and the view over it.
    TGalaxyMapPtr CurrentLevel;
    uint8_t Scale = 1;
    int32_t ViewTilesW = 0, ViewTilesH = 0;
    int32_t MaxScrollX = 0, MaxScrollY = 0;
    int32_t ScrollX = 0, ScrollY = 0;
    bool Redraw = true;
    std::array<bool, 4> HiddenLayers{};  // background, foreground, objects, overlay
    int32_t ObjectMode = 0;               // 0 sprites, 1 icons, 2 numbers

    // The images drawn: the tilesets, the icon sheets, one sprite image per
    // object number (its handle at the sprite's offset).
    std::shared_ptr<Image> TileImage, MaskedImage, CollisionImage, HexImage;
    std::vector<std::shared_ptr<Image>> SpriteImages;
};
