/*
 * Flattens layout values, tile sides and sprite entries into the byte order of their files; the
 * encoders return new buffers, while AppendSpriteEntry extends a table that its caller keeps.
 */
#include "demo_writers.h"

#include <stdexcept>

#include "graph_builders.h"

std::vector<uint8_t> EncodeGfxInfo(const TGfxLayout& l) {
    return GraphicsInfoBytes({l.Tile8Count, l.Tile8MCount, l.Tile16Count, l.Tile16MCount, l.Tile32Count, l.Tile32MCount,
                              l.Tile8Start, l.Tile8MStart, l.Tile16Start, l.Tile16MStart, l.Tile32Start, l.Tile32MStart,
                              l.PicCount,   l.PicMCount,   l.SpriteCount, l.PicStart,     l.PicMStart,   l.SpriteStart,
                              l.PicInfo,    l.PicMInfo,    l.SpriteInfo,  l.ExternCount,  l.ExternStart});
}

std::vector<uint8_t> EncodeTileInfo(uint16_t unmaskedCount, const TDemoTileSides& sides) {
    // The zeros for the unmasked tiles come first: 36 unmasked and 36 masked tiles give 72 + 4 *
    // 36 = 216 bytes.
    std::vector<uint8_t> out(2u * unmaskedCount, 0);
    for (const std::vector<uint8_t>* plane : {&sides.Top, &sides.Right, &sides.Bottom, &sides.Left}) {
        // Top sets the length for all four; a plane of another length would shift those after it.
        if (plane->size() != sides.Top.size()) throw std::invalid_argument("tile side planes differ in length");
        out.insert(out.end(), plane->begin(), plane->end());
    }
    return out;
}

void AppendSpriteEntry(std::vector<uint8_t>& table, const TSpriteEntry& e) {
    // The casts keep the bits of negative offsets: a YOff of -128 becomes 0xFF80 and is stored as
    // 80 FF, low byte first.
    for (uint16_t v : {e.Width, e.Height, static_cast<uint16_t>(e.XOff), static_cast<uint16_t>(e.YOff), e.ClipLeft,
                       e.ClipTop, e.ClipRight, e.ClipBottom, e.Shifts}) {
        table.push_back(static_cast<uint8_t>(v & 0xFF));
        table.push_back(static_cast<uint8_t>(v >> 8));
    }
}
