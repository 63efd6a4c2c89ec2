/*
 * Turns the viewer's state into the text at the foot of the window and paints it. DrawStatusLine
 * asks StatusLines for either one line or three and ViewText for the settings, cuts them with
 * FitText and draws them over the band. StatusLines takes the cell from CellUnderPointer and the
 * object from ObjectAtPixel, and leaves the wording of the plane values to the small text helpers.
 * The state is only read here, so the text can be built anew for each frame.
 */
#include "app/status_line.h"

#include <algorithm>
#include <map>

#include "app/drawn_sprites.h"
#include "app/window_draw.h"
#include "maps/maphead.h"
#include "platform/font.h"
#include "platform/video.h"
#include "scene/level_scene.h"
#include "streams/hex.h"

namespace {
constexpr uint32_t kBandColor = 0xFF101018;  // dark blue-grey
// Must stay the padding that StatusBandHeight counts, or the lines would no longer fit the band
// that MapAreaHeight keeps free.
constexpr int32_t kBandPadding = kStatusBandPadding;

// The sides in their short form, so that the line of a cell with every
// TileInfo value still fits a 640-pixel window.
std::string SidesText(const TViewerState& state, uint16_t foreground) {
    if (!state.Game.TileInfo) return "Sides: no TileInfo";
    const TTileSides sides = SidesOf(*state.Game.TileInfo, foreground);
    if (!sides.Present) return "Sides: beyond TileInfo";
    std::string text = "Sides t" + std::to_string(sides.Top) + " r" + std::to_string(sides.Right) + " b" +
                       std::to_string(sides.Bottom) + " l" + std::to_string(sides.Left);
    // The tile's other TileInfo values, when it has them.
    const TTileInfo& info = *state.Game.TileInfo;
    // A table may be shorter than the tile numbers in the plane, so its size is tested before it
    // is indexed; a value of 0 adds no text.
    if (foreground < info.Behaviour.size() && info.Behaviour[foreground] != 0)
        text += "; behaviour " + std::to_string(info.Behaviour[foreground]);
    if (foreground < info.MaskedAnimation.size() && info.MaskedAnimation[foreground] != 0)
        text += "; next frame " + std::to_string(NextAnimationTile(foreground, info.MaskedAnimation[foreground]));
    return text;
}

std::string BackgroundText(const TViewerState& state, uint16_t b) {
    std::string text = "Background " + ValueText(b);
    const std::string name = BackgroundValueName(state.Graphics.Roles, b);
    if (!name.empty()) text += ": " + name;
    // The animation the TileInfo gives the background tiles (all that
    // Catacomb 3-D's holds: its doors' two frames), for the tiles that
    // animate only.
    if (const TTileInfo* info = state.Game.TileInfo.get();
        info && b < info->UnmaskedAnimation.size() && info->UnmaskedAnimation[b] != 0)
        text += "; animated, next frame " + std::to_string(NextAnimationTile(b, info->UnmaskedAnimation[b]));
    return text;
}

std::string ObjectText(const TViewerState& state, uint16_t o) {
    std::string text = "Object " + ValueText(o);
    // For value 0 the text ends at "Object 0 ($0000)", with no name or sprite looked up;
    // StatusLines passes 0 when it finds no object.
    if (o == 0) return text;
    const std::string name = ObjectName(state, o);
    if (!name.empty()) text += ": " + name;
    // A sprite number goes before a picture number; a negative number is passed over.
    if (const TObjectSprite* sprite = state.Graphics.SpriteFor(o); sprite && sprite->Sprite >= 0)
        text += ", sprite " + std::to_string(sprite->Sprite);
    else if (sprite && sprite->Picture >= 0) text += ", picture " + std::to_string(sprite->Picture);
    return text;
}
}  // namespace

std::string ObjectName(const TViewerState& state, uint16_t o) {
    return state.Game.Sprites ? state.Game.Sprites->NameOf(o) : std::string();
}

std::string ValueText(uint16_t value) { return std::to_string(value) + " ($" + HexString(value, 4) + ")"; }

std::vector<std::string> StatusLines(const TViewerState& state) {
    std::string head = "Level " + std::to_string(state.LevelNumber);
    if (state.CurrentLevel) head += ": " + ShownLevelName(state.CurrentLevel->Name);
    const TCellAt cell = CellUnderPointer(state);
    const TLevel* level = state.CurrentLevel.get();
    // Inside already implies a level, as CellAtPixel tests it, but the planes must be whole too
    // before they are indexed below. Otherwise the first line is the whole answer.
    if (!cell.Inside || !level || !HasWholePlanes(*level)) {
        if (state.PointerKnown) head += "   (pointer outside the level)";
        return {head};
    }
    head += "   Cell x " + std::to_string(cell.X) + ", y " + std::to_string(cell.Y);
    // The cells are numbered row by row: in a level 64 cells wide, cell x 5, y 2 is entry 2 * 64 +
    // 5 = 133.
    const size_t at = static_cast<size_t>(cell.Y) * level->Width + cell.X;
    const TPlaneRoles& roles = state.Graphics.Roles;
    const uint16_t b = RoleValue(*level, roles, TPlaneRole::Background, at);
    const uint16_t f = RoleValue(*level, roles, TPlaneRole::Foreground, at);
    std::string values = BackgroundText(state, b);
    // A game without a foreground plane (Wolfenstein 3-D) has no foreground tile nor its sides.
    if (RolePlane(*level, roles, TPlaneRole::Foreground))
        values += "   Foreground " + ValueText(f) + "   " + SidesText(state, f);
    // The object the pointer shows: a sprite drawn over the cell names its
    // own object and cell, else the cell's object.
    const TObjectAt object = ObjectAtPixel(state, state.PointerX, state.PointerY);
    std::string objectLine = ObjectText(state, object.Found ? object.Value : 0);
    // A sprite can reach over neighbouring cells, so the object's own cell is named when it is not
    // the one in the first line.
    if (object.Found && (object.X != cell.X || object.Y != cell.Y))
        objectLine += "   (its sprite; cell x " + std::to_string(object.X) + ", y " + std::to_string(object.Y) + ")";
    return {head, values, objectLine};
}

std::string ViewText(const TViewerState& state) {
    std::string layers = "Layers";
    for (size_t layer = 0; layer < state.HiddenLayers.size(); ++layer)
        layers += state.HiddenLayers[layer] ? " -" : " " + std::to_string(layer + 1);
    static const char* const kModes[] = {"sprites", "icons", "numbers"};
    // A mode outside 0 to 2 is named as sprites, so that the table is not read past its ends.
    const int32_t mode = state.ObjectMode >= 0 && state.ObjectMode < 3 ? state.ObjectMode : 0;
    return layers + "   Tab: " + kModes[mode] + "   Scale " + std::to_string(state.Scale) + " (F" +
           std::to_string(state.Scale + 4) + ")";
}

std::string FitText(const std::string& text, int32_t pixels) {
    // Counts whole characters; a negative width, which DrawStatusLine can pass in a narrow window,
    // counts as 0 and gives an empty text. If a character were 8 pixels wide, 100 pixels would
    // hold 12: a text of 20 keeps its first 9 and gets the dots.
    const size_t chars = static_cast<size_t>(std::max(pixels, 0) / kFontCellWidth);
    if (text.size() <= chars) return text;
    // The dots would take all of so small a room, and below three the unsigned chars - 3 would
    // wrap around.
    if (chars <= 3) return text.substr(0, chars);
    return text.substr(0, chars - 3) + "...";
}

void DrawStatusLine(const TViewerState& state) {
    if (!state.ShowStatus) return;
    const std::vector<std::string> lines = StatusLines(state);
    const int32_t height = StatusBandHeight();
    const int32_t width = Video().Width();
    const int32_t top = Video().Height() - height;
    FillWindowRect(0, top, width, height, kBandColor);
    // Twice the padding stays free at either side: a width of 640 leaves 640 - 4 * 3 = 628.
    const int32_t room = width - 4 * kBandPadding;
    // The view's settings at the right of the first line, the level and
    // cell before them in what room is left.
    const std::string view = FitText(ViewText(state), room);
    const int32_t viewWidth = static_cast<int32_t>(view.size()) * kFontCellWidth;
    for (size_t i = 0; i < lines.size() && i < kStatusLines; ++i) {
        // Only the first line shares its row with the view's settings, so it gives up their width
        // and a gap of three characters.
        const int32_t lineRoom = i == 0 ? room - viewWidth - 3 * kFontCellWidth : room;
        DrawWindowText(FitText(lines[i], lineRoom), 2 * kBandPadding,
                       top + kBandPadding + static_cast<int32_t>(i) * kFontCellHeight, 230, 230, 230);
    }
    DrawWindowText(view, width - 2 * kBandPadding - viewWidth, top + kBandPadding, 160, 200, 255);
}
