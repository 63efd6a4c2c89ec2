// The viewer's state record: the loaded game and its pictures, the level
// shown, the view over it, and the images the window draws.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/loaded_game.h"
#include "maps/level.h"
#include "scene/scene_graphics.h"

class TImage;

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
    TLevelPtr CurrentLevel;
    uint8_t Scale = 1;
    int32_t ViewTilesW = 0, ViewTilesH = 0;
    int32_t MaxScrollX = 0, MaxScrollY = 0;
    int32_t ScrollX = 0, ScrollY = 0;
    bool Redraw = true;
    std::array<bool, 4> HiddenLayers{};  // background, foreground, objects, overlay
    int32_t ObjectMode = 0;              // 0 sprites, 1 icons, 2 numbers

    // The pointer (window pixels; app/pointer.h) and what the mouse does.
    bool PointerKnown = false;  // the pointer moved over the window at least once
    int32_t PointerX = 0, PointerY = 0;
    bool Dragging = false;         // the left button is held since a press over the window
    bool DragMoved = false;        // ... and the pointer moved by a whole cell since: no click
    int32_t DragX = 0, DragY = 0;  // where the drag's next cell step is measured from
    // The object cell selected by a click (outlined), until the next click.
    bool Selected = false;
    int32_t SelectedX = 0, SelectedY = 0;
    bool ShowStatus = true;  // the status line at the window's foot (key S)
    int32_t InfoPage = -1;   // the page of the F1 box shown (app/info_box.h); -1: closed
    // The notice after a write (app/notice.h), shown until NoticeUntil.
    std::string Notice;
    uint32_t NoticeUntil = 0;

    // The images drawn: the tilesets, the icon sheets, one sprite image per
    // object number (its handle at the sprite's offset).
    std::shared_ptr<TImage> TileImage, MaskedImage, CollisionImage, HexImage;
    std::vector<std::shared_ptr<TImage>> SpriteImages;
    // The label pictures of the markers of the level shown, by value (made
    // when the level is loaded).
    std::map<uint16_t, std::shared_ptr<TImage>> MarkerImages;
};
