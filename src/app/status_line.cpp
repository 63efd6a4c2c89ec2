#include "app/status_line.h"

#include <map>

#include "app/pointer.h"
#include "app/window_draw.h"
#include "maps/maphead.h"
#include "platform/font.h"
#include "platform/video.h"
#include "scene/level_scene.h"
#include "streams/hex.h"

namespace {
constexpr uint32_t kBandColor = 0xE0101018;  // nearly opaque dark blue-grey
constexpr int32_t kBandPadding = 3;
// The F1 box names this many kinds, then counts the rest.
constexpr size_t kListedKinds = 24;

std::string SidesText(const TViewerState& state, uint16_t foreground) {
    if (!state.Game.TileInfo) return "Sides: no TileInfo";
    const TTileSides sides = SidesOf(*state.Game.TileInfo, foreground);
    if (!sides.present) return "Sides: beyond TileInfo";
    std::string text = "Sides: top " + std::to_string(sides.top) + ", right " + std::to_string(sides.right) +
                       ", bottom " + std::to_string(sides.bottom) + ", left " + std::to_string(sides.left);
    // The tile's other TileInfo values, when it has them.
    const TTileInfo& info = *state.Game.TileInfo;
    if (foreground < info.Behaviour.size() && info.Behaviour[foreground] != 0)
        text += "; behaviour " + std::to_string(info.Behaviour[foreground]);
    if (foreground < info.MaskedAnimation.size() && info.MaskedAnimation[foreground] != 0)
        text += "; next frame " + std::to_string(NextAnimationTile(foreground, info.MaskedAnimation[foreground]));
    return text;
}

std::string ObjectText(const TViewerState& state, uint16_t o) {
    std::string text = "Object " + ValueText(o);
    if (o == 0) return text;
    const std::string name = ObjectName(state, o);
    if (!name.empty()) text += ": " + name;
    if (const TObjectSprite* sprite = state.Graphics.SpriteFor(o); sprite && sprite->Sprite >= 0)
        text += ", sprite " + std::to_string(sprite->Sprite);
    else if (sprite && sprite->Picture >= 0)
        text += ", picture " + std::to_string(sprite->Picture);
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
    if (!cell.Inside || !level || !HasWholePlanes(*level)) {
        if (state.PointerKnown) head += "   (pointer outside the level)";
        return {head};
    }
    head += "   Cell x " + std::to_string(cell.X) + ", y " + std::to_string(cell.Y);
    const size_t at = static_cast<size_t>(cell.Y) * level->Width + cell.X;
    const TPlaneRoles& roles = state.Graphics.Roles;
    const uint16_t b = RoleValue(*level, roles, PlaneRole::Background, at);
    const uint16_t f = RoleValue(*level, roles, PlaneRole::Foreground, at);
    const uint16_t o = RoleValue(*level, roles, PlaneRole::Objects, at);
    std::string values = "Background " + ValueText(b);
    // A game without a foreground plane (Wolfenstein 3-D) has no foreground tile nor its sides.
    if (RolePlane(*level, roles, PlaneRole::Foreground))
        values += "   Foreground " + ValueText(f) + "   " + SidesText(state, f);
    return {head, values, ObjectText(state, o)};
}

int32_t StatusBandHeight(size_t lines) {
    return static_cast<int32_t>(lines) * kFontCellHeight + 2 * kBandPadding;
}

void DrawStatusLine(const TViewerState& state) {
    if (!state.ShowStatus) return;
    const std::vector<std::string> lines = StatusLines(state);
    const int32_t height = StatusBandHeight(lines.size());
    const int32_t top = Video().Height() - height;
    FillWindowRect(0, top, Video().Width(), height, kBandColor);
    for (size_t i = 0; i < lines.size(); ++i)
        DrawWindowText(lines[i], 2 * kBandPadding, top + kBandPadding + static_cast<int32_t>(i) * kFontCellHeight,
                       230, 230, 230);
}

std::string LevelObjectsText(const TViewerState& state) {
    std::string text;
    if (!state.Game.GameName.empty()) text += "\n\nGame:\t" + state.Game.GameName;
    const TLevel* level = state.CurrentLevel.get();
    const std::vector<uint16_t>* objects =
        level ? RolePlane(*level, state.Graphics.Roles, PlaneRole::Objects) : nullptr;
    if (!objects) return text;
    // Kinds by their first value, so the list keeps the table's order.
    std::map<std::string, std::pair<uint16_t, int64_t>> kinds;
    int64_t total = 0;
    for (uint16_t o : *objects) {
        if (o == 0) continue;
        ++total;
        std::string name = ObjectName(state, o);
        if (name.empty()) name = std::to_string(o);
        auto [at, fresh] = kinds.try_emplace(name, o, 0);
        if (!fresh && o < at->second.first) at->second.first = o;
        ++at->second.second;
    }
    if (total == 0) return text;
    std::multimap<uint16_t, std::pair<std::string, int64_t>> ordered;
    for (const auto& [name, first] : kinds) ordered.emplace(first.first, std::make_pair(name, first.second));
    text += "\n\nObjects:\t" + std::to_string(total);
    size_t listed = 0;
    for (const auto& [value, kind] : ordered) {
        if (listed++ == kListedKinds) {
            text += "\n\t... and " + std::to_string(ordered.size() - kListedKinds) + " more kinds";
            break;
        }
        text += "\n\t" + kind.first + ":\t" + std::to_string(kind.second);
    }
    return text;
}
