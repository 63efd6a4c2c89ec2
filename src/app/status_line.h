// The status line at the foot of the window: the level, the cell under the
// pointer and what each plane holds there, the object's name from the
// game's table and its sprite, and the TileInfo sides of the foreground
// tile. Drawn in window pixels over a dark band, the same size at every
// drawing scale; key S shows and hides it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/viewer_state.h"

// The object table's name for object value o; "" for none.
std::string ObjectName(const TViewerState& state, uint16_t o);
// "37 ($0025)": a plane value in decimal and in hexadecimal.
std::string ValueText(uint16_t value);

// The lines of the status line, top first: the level and the cell, then the
// cell's background, foreground and sides, then its object (the last two
// only while the pointer is over the level).
std::vector<std::string> StatusLines(const TViewerState& state);
// Height in window pixels of the band the lines take.
int32_t StatusBandHeight(size_t lines);
// Draws the band and its lines at the window's foot when ShowStatus is set.
void DrawStatusLine(const TViewerState& state);

// The F1 box's lines after the level's size: the game's name (when the
// configuration names it) and the objects of the level counted by kind
// (their name, or the value where the table has none); "" for neither.
std::string LevelObjectsText(const TViewerState& state);
