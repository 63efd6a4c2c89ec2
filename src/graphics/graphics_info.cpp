/*
 * Reads the 46-byte layout record into a TGraphicsInfo through one table of member pointers, so
 * the file order lives in that table and not in the reading loop. An open or read failure is
 * returned before a record is made.
 */
#include "graphics/graphics_info.h"

#include <algorithm>

#include "streams/byte_reader.h"

uint16_t TGraphicsInfo::*const* GraphicsInfoFields() {
    // A field's index here is its byte offset halved: PicInfo at index 18 comes from bytes 36 and
    // 37. A missing entry would still compile and leave a null member pointer at the end.
    static uint16_t TGraphicsInfo::*const kFields[kGraphicsInfoValues] = {
        &TGraphicsInfo::Tile8Count,   &TGraphicsInfo::Tile8MCount, &TGraphicsInfo::Tile16Count,
        &TGraphicsInfo::Tile16MCount, &TGraphicsInfo::Tile32Count, &TGraphicsInfo::Tile32MCount,
        &TGraphicsInfo::Tile8Start,   &TGraphicsInfo::Tile8MStart, &TGraphicsInfo::Tile16Start,
        &TGraphicsInfo::Tile16MStart, &TGraphicsInfo::Tile32Start, &TGraphicsInfo::Tile32MStart,
        &TGraphicsInfo::PicCount,     &TGraphicsInfo::PicMCount,   &TGraphicsInfo::SpriteCount,
        &TGraphicsInfo::PicStart,     &TGraphicsInfo::PicMStart,   &TGraphicsInfo::SpriteStart,
        &TGraphicsInfo::PicInfo,      &TGraphicsInfo::PicMInfo,    &TGraphicsInfo::SpriteInfo,
        &TGraphicsInfo::ExternCount,  &TGraphicsInfo::ExternStart,
    };
    return kFields;
}

TOutcome<TGraphicsInfoPtr> LoadGraphicsInfo(const TSource& source) {
    uint8_t bytes[kGraphicsInfoValues * 2] = {};
    int64_t got = 0;
    try {
        TOpenedSource in(source, TOpenMode::Read);
        if (!in) return TFailure{"the graphics layout cannot be opened"};
        // A negative result becomes 0, because the cast to size_t below would turn it into a huge
        // span length.
        got = std::max<int64_t>(in->ReadAvailable(bytes, static_cast<int64_t>(sizeof bytes)), 0);
    } catch (const TStreamReadError& e) {
        return TFailure{std::string("the graphics layout cannot be read: ") + e.what()};
    }
    // A file cut short keeps the zeros of a new record for what it lacks;
    // the layout detection's checks then treat those kinds as absent.
    auto info = std::make_shared<TGraphicsInfo>();
    TByteReader r(std::span<const uint8_t>(bytes, static_cast<size_t>(got)));
    auto fields = GraphicsInfoFields();
    // An odd last byte is dropped: 45 bytes fill 22 values and ExternStart stays 0.
    for (int i = 0; i < kGraphicsInfoValues && r.has(2); ++i) (*info).*fields[i] = r.u16le();
    return TGraphicsInfoPtr(std::move(info));
}

// Same order as the first twelve entries of GraphicsInfoFields, so a TTileKind indexes its count
// and, plus 6, its start: Tile16M has 3 and 9.
const std::array<const char*, 12> kTileValueNames = {
    "tile_8_count", "tile_8M_count", "tile_16_count", "tile_16M_count", "tile_32_count", "tile_32M_count",
    "tile_8_start", "tile_8M_start", "tile_16_start", "tile_16M_start", "tile_32_start", "tile_32M_start"};
