// The F1 box: the level's number, name and size, the game's name, the
// level's objects counted by kind, every key and mouse action of the
// viewer and what the marks on the map mean. Drawn in the window over the
// level in the program's fixed-width font, in columns and, when they do not
// fit the window, pages: F1 turns to the next page and closes the box after
// the last, Escape closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/viewer_state.h"

// The box's lines, sections parted by an empty line, the columns of each
// section padded so they line up: "Map size:  7 x 2", "  Bolt       3".
std::vector<std::string> InfoBoxLines(const TViewerState& state);

// A row cut at blanks into lines of at most `chars` characters, each after
// the first indented to where the row's value starts (past the first gap
// of two blanks after its label).
std::vector<std::string> WrapRow(const std::string& line, size_t chars);

// The lines laid out for a window: page p, column c, its lines.
struct TInfoLayout {
    int32_t ColumnChars = 0;  // the characters a column holds
    std::vector<std::vector<std::vector<std::string>>> Pages;
};
TInfoLayout LayOutInfoBox(const std::vector<std::string>& lines, int32_t width, int32_t height);

// F1: opens the box at its first page, or turns the page, closing it after
// the last.
void StepInfoBox(TViewerState& state);
// Draws the open box (state.InfoPage) over the frame.
void DrawInfoBox(const TViewerState& state);
