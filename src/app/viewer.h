// The viewer: one level at a time as a grid of 16x16 cells (background,
// foreground, objects and the tile-side overlay), scrolled, stepped through
// and exported by keys. It draws only after a change and sleeps while idle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/view.h"
#include "app/viewer_state.h"
#include "platform/input.h"
#include "platform/video.h"
#include "scene/overlay_icons.h"

// Opens the window with the state's screen settings, loads level
// state.LevelNumber, builds the images and runs the loop until the user
// quits. Returns the exit status.
int RunViewer(TViewerState& state);

// Decodes level LevelNumber into CurrentLevel; a level that cannot be
// decoded keeps the previous one (and forgets pending keys). Recomputes the
// view. False when the level could not be decoded.
bool LoadLevel(TViewerState& state);
// Four hexadecimal digits in the 16x16 cell whose top-left corner is at the
// virtual position: bits 12-15 top-left, 8-11 top-right, 4-7 bottom-left,
// 0-3 bottom-right. Nothing without an image.
void DrawHexNumber(const TImage* image, float x, float y, uint16_t value);

// The tilesets (or a page file's walls), the icon sheets and the sprites of
// the object table. False when there are no tile images at all (logged and
// told to the user: the program then ends).
bool BuildViewerImages(TViewerState& state);
// The images of the object sprites of state.Graphics, each with its handle
// at the sprite's offset.
void BuildSpriteImages(TViewerState& state);
// The key that shows and hides the status line (S).
constexpr int KEY_STATUS_LINE = KEY_A + ('S' - 'A');
// Clears the window to the clear colour and draws the whole cells of the
// view and the sprites near them.
void DrawViewerFrame(const TViewerState& state);
// What is drawn over the level in window pixels: the selected object's
// outline, the status line, the F1 box and the notice.
void DrawViewerOverlays(const TViewerState& state);
// One iteration of the loop: draw or sleep, the keys, the scroll clamp.
// False when the loop ends (Escape or a close request).
bool ViewerIteration(TViewerState& state);
// Steps to the previous (-1) or next (+1) level with a usable offset,
// wrapping at 0 and 99, and loads it, scrolled to its top-left corner.
void ChangeLevel(TViewerState& state, int step);
