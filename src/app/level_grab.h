// The viewer's export commands: the level written as PNG images (one per
// layer, or one composed picture) in the current directory, and every
// graphic of the archive (and of a page file) written into a directory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/viewer_state.h"
#include "image/bitmap.h"

// The level as five images of 16 x Width by 16 x Height pixels over one
// palette: background, foreground, object icons and numbers, overlay icons,
// sprites. Index Transparent (the last palette entry) is transparent.
struct TLevelLayers {
    std::array<TBitmapPtr, 5> Layers;
    std::array<bool, 5> Used{};
    uint8_t Transparent = 0;
};

// Empty layers (all null) without a level.
TLevelLayers BuildLevelLayers(const TViewerState& state);
// The names of the files a grab writes.
std::string LevelPlaneFileName(int32_t level, int layer);
std::string LevelFileName(int32_t level);
// F2 (composed false): every used layer as "Level n Plane l.png"; F3
// (composed true): background, foreground and sprites as "Level n.png".
void GrabLevel(TViewerState& state, bool composed);
// What a grab writes for the layers of level `level`, into dir (a path
// ending in "/", or "" for the current directory). The composed picture is
// pasted onto layer 0.
void SaveLevelImages(TLevelLayers& grab, int32_t level, bool composed, const std::string& dir);
// F4: asks for a directory and exports the archive's graphics there, and
// the page file's walls, sprites and sounds when one is loaded.
void ExportGraphics(TViewerState& state);
// F4's export into dir, without asking.
void ExportGraphicsTo(TViewerState& state, const std::string& dir);
// A one-line notice at the window's top-left corner, drawn at scale 1.
void ShowNotice(TViewerState& state, const std::string& text);
