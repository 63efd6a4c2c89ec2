// A viewer on a small made-up game: a software drawing layer of a chosen
// size, keys set by the test, recorded dialogs, a virtual clock, and tilesets
// whose colours tell the layers apart on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/viewer_state.h"
#include "maps/level.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/software_video.h"

// Colours of the made-up tiles: unmasked tile i is filled with UnmaskedColor(i);
// masked tile i has its left half transparent and its right half MaskedColor(i).
uint32_t UnmaskedColor(int tile);
uint32_t MaskedColor(int tile);
constexpr uint32_t kPurple = 0xFF800080;

class TViewerHarness {
public:
    // Opens a window of width x height with 8 unmasked and 8 masked tiles,
    // the embedded icon sheets and no level.
    explicit TViewerHarness(int width = 640, int height = 480);
    ~TViewerHarness();

    // A level of w x h cells, every plane filled with the given values.
    void SetLevel(uint16_t w, uint16_t h, uint16_t background = 0, uint16_t foreground = 0, uint16_t object = 0);
    void SetCell(int x, int y, int plane, uint16_t value);
    // Object o drawn by a sprite of the bitmap's size in colour argb, its
    // top-left corner at (-hx, -hy) from the cell's.
    void AddSprite(uint16_t object, int width, int height, uint32_t argb, int hx = 0, int hy = 0);

    // Draws a frame; the pixel of the window.
    void Draw();
    uint32_t Pixel(int x, int y) const;

    TViewerState state;
    std::shared_ptr<TSoftwareVideo> Video = std::make_shared<TSoftwareVideo>();
    std::shared_ptr<TKeyStateInput> Keys = std::make_shared<TKeyStateInput>();
    std::shared_ptr<TRecordingDialogs> Dialogs = std::make_shared<TRecordingDialogs>();
    uint32_t Now = 0;
};

// The pixels of a PNG file as ARGB: an indexed one through its colour table,
// a screenshot's true-colour one decoded here; null when it cannot be read.
TPixmapPtr ReadPngPixels(const std::string& path);
// The pixels of a PNG file decoded to ARGB, hashed (FNV-1a over width,
// height and each pixel); 0 when the file cannot be read.
uint64_t PngPixelHash(const std::string& path);

// The files under dir (recursively), as paths relative to it.
std::set<std::string> FilesIn(const std::string& dir);
