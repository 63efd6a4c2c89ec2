#include "maps/maphead.h"

#include <algorithm>
#include <array>
#include <span>
#include <tuple>

#include "config/log.h"
#include "streams/byte_reader.h"

TOutcome<TMapheadPtr> LoadMaphead(const TSource& source) {
    using TR = TOutcome<TMapheadPtr>;
    const std::string where = source.Location().empty() ? "the map header" : source.Location();
    TOpenedSource in(source, TOpenMode::Read);
    if (!in) return TR::Fail(where + ": cannot be opened");
    // The whole size, wherever the stream stands: a header handed over in a
    // memory stream is judged by what it holds.
    int64_t size = in->Size();
    if (size != 402 && size != 502)
        LogWriteLine("WARNING: Maphead is sized " + std::to_string(size) + " bytes, but I expected 402 bytes!");
    // A shortened header yields what it holds in whole values; the bytes of a
    // last partial offset are left unread rather than ending the program.
    if (in->Size() - in->Pos() < 2) return TR::Fail(where + ": too short to hold the RLEW tag");
    std::array<uint8_t, 2 + 4 * std::tuple_size_v<decltype(TMaphead::LevelOffsets)>> bytes{};
    const int64_t count = std::min<int64_t>(in->Size() - in->Pos(), static_cast<int64_t>(bytes.size()));
    if (in->ReadAvailable(bytes.data(), count) != count) return TR::Fail(where + ": ends before its size");
    const std::span<const uint8_t> read(bytes.data(), static_cast<size_t>(count));
    return std::make_shared<TMaphead>(QUILL_TRY(ParseMaphead(read)));
}

TOutcome<TMaphead> ParseMaphead(std::span<const uint8_t> bytes) {
    TByteReader r(bytes);
    if (!r.has(2)) return TOutcome<TMaphead>::Fail("the map header is too short to hold the RLEW tag");
    TMaphead head;
    head.RLEW_Flag = r.u16le();
    for (int32_t& offset : head.LevelOffsets) {
        if (!r.has(4)) break;
        offset = r.s32le();
    }
    return head;
}

bool UsableLevel(const TMaphead& head, int32_t level) {
    if (level < 0 || static_cast<size_t>(level) >= head.LevelOffsets.size()) return false;
    const int32_t offset = head.LevelOffsets[static_cast<size_t>(level)];
    return offset != 0 && offset != -1;
}
