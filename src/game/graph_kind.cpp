#include "game/graph_kind.h"

const std::array<GraphKindInfo, 3>& GraphKindTable() {
    static const std::array<GraphKindInfo, 3> table = {{
        {GraphKind::VGA, 'V', "VGA", 4},
        {GraphKind::EGA, 'E', "EGA", 2},
        {GraphKind::CGA, 'C', "CGA", 1},
    }};
    return table;
}

const GraphKindInfo& KindInfo(GraphKind kind) {
    for (const GraphKindInfo& info : GraphKindTable())
        if (info.kind == kind) return info;
    return GraphKindTable()[1];
}

const TVideoKind& VideoKindOf(GraphKind kind) {
    switch (kind) {
        case GraphKind::VGA: return VideoKindOf(VideoLayout::VGA);
        case GraphKind::CGA: return VideoKindOf(VideoLayout::CGA);
        case GraphKind::EGA: break;
    }
    return VideoKindOf(VideoLayout::EGA);
}
