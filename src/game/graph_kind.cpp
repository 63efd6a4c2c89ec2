/*
 * Keeps one table of the graphics kinds and gives a kind its row or a new reader.
 */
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
    // A value with no row gets the EGA one, index 1, just as NewReader ends with the EGA reader.
    return GraphKindTable()[1];
}

TEGAGraphReaderPtr NewReader(GraphKind kind) {
    switch (kind) {
        case GraphKind::VGA: return std::make_shared<TVGAGraphReader>();
        case GraphKind::CGA: return std::make_shared<TCGAGraphReader>();
        case GraphKind::EGA: break;
    }
    return std::make_shared<TEGAGraphReader>();
}
