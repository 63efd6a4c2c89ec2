#include "cli/level_json.h"

#include "cli/text_escape.h"

namespace {
std::string PlaneJson(const std::vector<uint16_t>& plane, size_t cells) {
    std::string out = "[";
    for (size_t i = 0; i < cells; ++i) {
        if (i) out += ',';
        out += std::to_string(plane[i]);
    }
    return out + "]";
}

std::string LayersJson(const TPlaneRoles& roles) {
    std::string out = ",\"layers\":[";
    bool first = true;
    for (PlaneRole role : {PlaneRole::Background, PlaneRole::Foreground, PlaneRole::Objects}) {
        if (roles.PlaneOf(role) < 0) continue;
        out += std::string(first ? "" : ",") + "{\"name\":" + JsonString(roles.NameOf(role)) +
               ",\"plane\":" + std::to_string(roles.PlaneOf(role)) + "}";
        first = false;
    }
    return out + "]";
}
}  // namespace

std::string LevelJson(int32_t number, const TGalaxyMap& m, const TPlaneRoles& roles) {
    const size_t cells = static_cast<size_t>(m.Width) * m.Height;
    return "{\"level\":" + std::to_string(number) + ",\"name\":" + JsonString(OutputLevelName(m.Name)) +
           LevelRawNameJson(m.Name) + ",\"width\":" + std::to_string(m.Width) + ",\"height\":" + std::to_string(m.Height) + ",\"planes\":[" +
           PlaneJson(m.Planes[0], cells) + ",\n" + PlaneJson(m.Planes[1], cells) + ",\n" +
           PlaneJson(m.Planes[2], cells) + "]" + LayersJson(roles) + "}\n";
}
