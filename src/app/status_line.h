// The status line at the foot of the window: the level, the cell under the
// pointer and what each plane holds there, the object's name from the
// game's table and its sprite, and the TileInfo sides of the foreground
// tile, and at its right which layers are shown, the object display (Tab)
// and the scale. Drawn in window pixels over a dark band of three lines
// that the map area ends above, the same size at every drawing scale; a
// line too long for the window is cut. Key S shows and hides it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/view.h"  // the band: kStatusLines, StatusBandHeight
#include "app/viewer_state.h"

// The object table's name for object value o; "" for none.
std::string ObjectName(const TViewerState& state, uint16_t o);
// "37 ($0025)": a plane value in decimal and in hexadecimal.
std::string ValueText(uint16_t value);

// The lines of the status line, top first: the level and the cell, then the
// cell's background (with the name the game's table gives its value),
// foreground and sides, then the object the pointer shows (its drawn
// sprite's, else the cell's; the last two only while the pointer is over
// the level).
std::vector<std::string> StatusLines(const TViewerState& state);
// "Layers 1 - 3 4   Tab: sprites   Scale 2 (F6)": the layers shown (a
// hidden one as "-"), the object display and the scale with its key.
std::string ViewText(const TViewerState& state);
// The text as it fits the pixels in the program's font, cut with "...".
std::string FitText(const std::string& text, int32_t pixels);
// Draws the band and its lines at the window's foot when ShowStatus is set.
void DrawStatusLine(const TViewerState& state);
