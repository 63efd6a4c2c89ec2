/*
 * Composes the help box as plain text lines, lays them out into columns and pages for a window
 * size, and draws the page that state.InfoPage selects. InfoBoxLines gathers the text afresh from
 * the viewer state, and LayOutInfoBox breaks it with WrapRow. Stepping and drawing both run this
 * same chain and store no layout, so the page count follows the present level and window. A
 * negative InfoPage means the box is closed.
 */
#include "app/info_box.h"

#include <algorithm>
#include <map>
#include <utility>

#include "app/status_line.h"
#include "app/window_draw.h"
#include "game/plane_roles.h"
#include "platform/font.h"
#include "platform/video.h"
#include "scene/level_scene.h"

namespace {
constexpr uint32_t kBoxColor = 0xFF181820;
constexpr uint32_t kFrameColor = 0xFF8090B0;
constexpr int32_t kMargin = 12;  // window pixels around the box
constexpr int32_t kPadding = 8;  // inside the box
constexpr int32_t kGutter = 3;   // characters between columns
constexpr int32_t kMinColumnChars = 44;

// Every key and mouse action, as the README's table names them.
const std::pair<const char*, const char*> kKeys[] = {
    {"arrows", "scroll one cell (held: repeat)"},
    {"PgUp PgDn", "previous / next level"},
    {"1", "background on and off"},
    {"2", "foreground on and off"},
    {"3", "objects on and off"},
    {"4", "TileInfo overlay on and off"},
    {"Tab", "sprites, icons or numbers"},
    {"F1", "this box; again: next page"},
    {"F2", "the level as a PNG per layer"},
    {"F3", "the level as the game shows it"},
    {"F4", "export every graphic and sound"},
    {"F5 F6 F7 F8", "scale 1 to 4, around the centre"},
    {"F9", "play this level under DOSBox"},
    {"S", "status line on and off"},
    {"Escape", "close this box, else quit"},
    {"left drag", "scroll the level"},
    {"wheel", "scale around the pointer"},
    {"click", "select the object drawn there"},
};

// Rows of a label and a value, the values lined up after the longest label.
void AddRows(std::vector<std::string>& lines, const std::vector<std::pair<std::string, std::string>>& rows,
             const std::string& indent = "") {
    // The width is taken over this call's rows only, so each section lines up by itself. With the
    // labels "Map" and "Map size" it is 8: the first gets 7 blanks, the second 2, and both values
    // start 10 characters after the indent.
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    for (const auto& [label, value] : rows)
        lines.push_back(indent + label + std::string(width - label.size() + 2, ' ') + value);
}

void AddObjects(const TViewerState& state, std::vector<std::string>& lines) {
    const TLevel* level = state.CurrentLevel.get();
    const std::vector<uint16_t>* objects =
        level ? RolePlane(*level, state.Graphics.Roles, TPlaneRole::Objects) : nullptr;
    // Without an objects plane the section is left out, heading included; the same goes for a
    // plane holding only zeros.
    if (!objects) return;
    // Kinds by their first value, so the list keeps the table's order.
    std::map<std::string, std::pair<uint16_t, int64_t>> kinds;
    int64_t total = 0;
    for (uint16_t o : *objects) {
        if (o == 0) continue;
        ++total;
        std::string name = ObjectName(state, o);
        if (name.empty()) name = std::to_string(o);
        // Different values that share a name are counted as one kind under the lowest of them: 40
        // and then 38 with the same name end as the pair 38 and 2. An unnamed value is its own
        // kind, listed by its number.
        auto [at, fresh] = kinds.try_emplace(name, o, 0);
        if (!fresh && o < at->second.first) at->second.first = o;
        ++at->second.second;
    }
    if (total == 0) return;
    // The first map is sorted by name, so the kinds are sorted again here by their lowest value.
    std::multimap<uint16_t, std::pair<std::string, int64_t>> ordered;
    for (const auto& [name, first] : kinds) ordered.emplace(first.first, std::make_pair(name, first.second));
    lines.push_back("");
    lines.push_back("Objects: " + std::to_string(total));
    // The counts first, right-aligned, so that the names line up after
    // them however long the longest is.
    size_t countWidth = 0;
    for (const auto& [value, kind] : ordered) countWidth = std::max(countWidth, std::to_string(kind.second).size());
    for (const auto& [value, kind] : ordered) {
        const std::string count = std::to_string(kind.second);
        lines.push_back("  " + std::string(countWidth - count.size(), ' ') + count + "  " + kind.first);
    }
}
}  // namespace

std::vector<std::string> WrapRow(const std::string& line, size_t chars) {
    // Widths under 8 are handed to FitText as one line instead of being wrapped. From 8 up, the
    // fallback indent of 4 is at most half the line, which the loop below relies on to shorten the
    // text at each turn.
    if (line.size() <= chars || chars < 8) return {FitText(line, static_cast<int32_t>(chars) * kFontCellWidth)};
    // The value starts after the first gap of two blanks past the label.
    const size_t label = line.find_first_not_of(' ');
    // The search starts at the label, so that the row's own leading indent is not taken for the
    // gap.
    const size_t gap = line.find("  ", label == std::string::npos ? 0 : label);
    size_t indent = gap == std::string::npos ? 0 : line.find_first_not_of(' ', gap);
    // A value that starts past the middle would leave little room for its continuation lines, so
    // they are indented by 4 instead.
    if (indent == std::string::npos || indent > chars / 2) indent = 4;
    std::vector<std::string> parts;
    std::string rest = line;
    while (rest.size() > chars) {
        // The search includes position chars itself, so a word ending exactly at the limit stays
        // whole. For 8 characters, "ab  cdef ghij" has indent 4 and is cut at 8, giving "ab  cdef"
        // and "    ghij".
        size_t cut = rest.rfind(' ', chars);
        // A blank at or before the indent belongs to the indentation. Cutting there would rebuild
        // the same rest and loop forever, so a word too long for the line is split at the limit.
        if (cut == std::string::npos || cut <= indent) cut = chars;
        parts.push_back(rest.substr(0, cut));
        const size_t next = rest.find_first_not_of(' ', cut);
        rest = std::string(indent, ' ') + (next == std::string::npos ? "" : rest.substr(next));
        // Only trailing blanks were left after the cut; they add no empty line.
        if (rest.find_first_not_of(' ') == std::string::npos) return parts;
    }
    parts.push_back(rest);
    return parts;
}

std::vector<std::string> InfoBoxLines(const TViewerState& state) {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> head;
    std::string map = std::to_string(state.LevelNumber);
    if (state.CurrentLevel) map += ": " + ShownLevelName(state.CurrentLevel->Name);
    head.emplace_back("Map", map);
    if (state.CurrentLevel)
        head.emplace_back(
            "Map size", std::to_string(state.CurrentLevel->Width) + " x " + std::to_string(state.CurrentLevel->Height));
    if (!state.Game.GameName.empty()) head.emplace_back("Game", state.Game.GameName);
    AddRows(lines, head);
    AddObjects(state, lines);

    lines.push_back("");
    lines.push_back("Keys and mouse");
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& [key, does] : kKeys) keys.emplace_back(key, does);
    AddRows(lines, keys, "  ");

    // What the marks on the map mean.
    std::vector<std::pair<std::string, std::string>> marks;
    marks.emplace_back("four digits", "a value without a picture");
    // These two marks are listed only when there is TileInfo and the level has a foreground plane.
    if (state.Game.TileInfo && state.CurrentLevel &&
        RolePlane(*state.CurrentLevel, state.Graphics.Roles, TPlaneRole::Foreground)) {
        marks.emplace_back("yellow line", "top or right side (layer 4)");
        marks.emplace_back("red line", "bottom or left side (layer 4)");
    }
    if (const std::string framed = FramedFloorName(state.Graphics.Roles); !framed.empty())
        marks.emplace_back("framed floor", framed);
    if (state.Game.Sprites) marks.emplace_back("yellow capitals", "a marker's label");
    lines.push_back("");
    lines.push_back("On the map");
    AddRows(lines, marks, "  ");
    return lines;
}

TInfoLayout LayOutInfoBox(const std::vector<std::string>& lines, int32_t width, int32_t height) {
    TInfoLayout layout;
    // At least one character and one row are kept however small the window is, so the layout goes
    // on making progress.
    const int32_t chars = std::max((width - 2 * kMargin - 2 * kPadding) / kFontCellWidth, 1);
    // The last line of the box says the page and the keys.
    const int32_t rows = std::max((height - 2 * kMargin - 2 * kPadding) / kFontCellHeight - 2, 1);
    // Two columns need 2 * 44 + 3 = 91 characters, which gives each (91 - 3) / 2 = 44; at 90 there
    // is a single column of 90.
    const int32_t columns = chars >= 2 * kMinColumnChars + kGutter ? 2 : 1;
    layout.ColumnChars = columns == 2 ? (chars - kGutter) / 2 : chars;
    std::vector<std::vector<std::string>> page;
    std::vector<std::string> column;
    // Closes the current column and, once the page has its full number of columns, the page too.
    // The clear calls matter because a moved-from vector has no promised content.
    auto endColumn = [&] {
        page.push_back(std::move(column));
        column.clear();
        if (static_cast<int32_t>(page.size()) == columns) {
            layout.Pages.push_back(std::move(page));
            page.clear();
        }
    };
    for (const std::string& line : lines) {
        // A section's parting line is not needed at a column's top.
        if (line.empty() && column.empty()) continue;
        // The height is checked after each part, so a wrapped row may go on in the next column or
        // page.
        for (const std::string& part : WrapRow(line, static_cast<size_t>(layout.ColumnChars))) {
            column.push_back(part);
            if (static_cast<int32_t>(column.size()) == rows) endColumn();
        }
    }
    // The unfinished column must be closed before the page is tested, as this is what puts it on
    // the page.
    if (!column.empty()) endColumn();
    if (!page.empty()) layout.Pages.push_back(std::move(page));
    return layout;
}

void StepInfoBox(TViewerState& state) {
    const TInfoLayout layout = LayOutInfoBox(InfoBoxLines(state), state.ScreenWidth, state.ScreenHeight);
    // From the closed state at -1 this opens page 0. With two pages the presses go 0, 1 and then
    // back to -1.
    ++state.InfoPage;
    if (state.InfoPage >= static_cast<int32_t>(layout.Pages.size())) state.InfoPage = -1;
}

void DrawInfoBox(const TViewerState& state) {
    if (state.InfoPage < 0) return;
    const int32_t width = Video().Width(), height = Video().Height();
    const TInfoLayout layout = LayOutInfoBox(InfoBoxLines(state), width, height);
    if (layout.Pages.empty()) return;
    // The page count can shrink while the box is open, for example when the window grows; the last
    // page is drawn then.
    const size_t page = std::min<size_t>(static_cast<size_t>(state.InfoPage), layout.Pages.size() - 1);
    FillWindowRect(kMargin, kMargin, width - 2 * kMargin, height - 2 * kMargin, kBoxColor);
    OutlineWindowRect(kMargin, kMargin, width - 2 * kMargin, height - 2 * kMargin, kFrameColor);
    const int32_t left = kMargin + kPadding, top = kMargin + kPadding;
    for (size_t c = 0; c < layout.Pages[page].size(); ++c) {
        // A column advances by its own characters plus the gutter: with 44 per column, the second
        // starts 47 characters to the right.
        const int32_t x = left + static_cast<int32_t>(c) * (layout.ColumnChars + kGutter) * kFontCellWidth;
        const std::vector<std::string>& column = layout.Pages[page][c];
        for (size_t i = 0; i < column.size(); ++i)
            DrawWindowText(column[i], x, top + static_cast<int32_t>(i) * kFontCellHeight, 230, 230, 230);
    }
    std::string foot =
        "F1: " + std::string(page + 1 < layout.Pages.size() ? "next page" : "close") + "   Escape: close";
    if (layout.Pages.size() > 1)
        foot = "Page " + std::to_string(page + 1) + " of " + std::to_string(layout.Pages.size()) + "   " + foot;
    // The foot stands in the lower of the two rows that the layout held back, so at least one
    // row's height parts it from the text.
    DrawWindowText(FitText(foot, width - 2 * left), left, height - kMargin - kPadding - kFontCellHeight, 160, 200, 255);
}
