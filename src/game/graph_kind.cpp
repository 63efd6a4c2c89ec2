/*
 * Looks up a graphics kind's table entry and its video kind; both lookups fall back to EGA for a
 * value outside the enumeration.
 */
#include "game/graph_kind.h"

const std::array<TGraphKindInfo, 3>& GraphKindTable() {
    static const std::array<TGraphKindInfo, 3> table = {{
        {TGraphKind::VGA, 'V', "VGA", 4},
        {TGraphKind::EGA, 'E', "EGA", 2},
        {TGraphKind::CGA, 'C', "CGA", 1},
    }};
    return table;
}

const TGraphKindInfo& KindInfo(TGraphKind kind) {
    for (const TGraphKindInfo& info : GraphKindTable())
        if (info.kind == kind) return info;
    // Index 1 is the EGA row, so reordering the table would change this fallback as well as the
    // order kinds are tried in.
    return GraphKindTable()[1];
}

const TVideoKind& VideoKindOf(TGraphKind kind) {
    switch (kind) {
        case TGraphKind::VGA: return VideoKindOf(TVideoLayout::VGA);
        case TGraphKind::CGA: return VideoKindOf(TVideoLayout::CGA);
        case TGraphKind::EGA: break;
    }
    return VideoKindOf(TVideoLayout::EGA);
}
