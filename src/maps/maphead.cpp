#include "maps/maphead.h"

#include <algorithm>
#include <array>
#include <span>
#include <tuple>

#include "config/log.h"
#include "streams/byte_reader.h"

TMapheadPtr LoadMaphead(const Source& source) {
    OpenedSource in(source, OpenMode::Read);
    if (!in) return nullptr;
    // The whole size, wherever the stream stands: a header handed over in a
    // memory stream is judged by what it holds.
    int64_t size = in->Size();
    if (size != 402 && size != 502)
        LogWriteLine("WARNING: Maphead is sized " + std::to_string(size) + " bytes, but I expected 402 bytes!");
    // A shortened header yields what it holds in whole values; the bytes of a
    // last partial offset are left unread rather than ending the program.
    if (in->Size() - in->Pos() < 2) return nullptr;
    auto head = std::make_shared<TMaphead>();
    std::array<uint8_t, 2 + 4 * std::tuple_size_v<decltype(head->LevelOffsets)>> bytes{};
    const int64_t count = std::min<int64_t>(in->Size() - in->Pos(), static_cast<int64_t>(bytes.size()));
    in->ReadExact(bytes.data(), count);
    ByteReader r(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(count)));
    head->RLEW_Flag = r.u16le();
    for (int32_t& offset : head->LevelOffsets) {
        if (!r.has(4)) break;
        offset = r.s32le();
    }
    return head;
}

TTileInfoPtr LoadTileInfo(const Source& source, uint16_t unmaskedCount, uint16_t maskedCount) {
    OpenedSource in(source, OpenMode::Read);
    if (!in) return nullptr;
    auto info = std::make_shared<TTileInfo>();
    std::array<std::vector<uint8_t>*, 4> planes = {&info->TopPlane, &info->RightPlane, &info->BottomPlane,
                                                   &info->LeftPlane};
    for (auto* p : planes) p->assign(maskedCount, 0);
    // Read only up to the stream's size: a growable memory stream would hand
    // out the bytes of its block past it, a file would raise a read error.
    int64_t size = in->Size();
    int64_t expected = 2 * int64_t{unmaskedCount} + 4 * int64_t{maskedCount};
    in->Seek(2 * int64_t{unmaskedCount});
    std::vector<uint8_t> bytes(static_cast<size_t>(4 * maskedCount), 0);
    int64_t want = std::clamp<int64_t>(size - 2 * int64_t{unmaskedCount}, 0, 4 * int64_t{maskedCount});
    int64_t got = 0;
    while (got < want) {
        int64_t n = in->Read(bytes.data() + got, want - got);
        if (n <= 0) break;
        got += n;
    }
    for (size_t k = 0; k < 4; ++k)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(k * maskedCount), maskedCount, planes[k]->begin());
    if (size < expected)
        LogWriteLine("WARNING: TileInfo is sized " + std::to_string(size) + " bytes, but I expected " +
                     std::to_string(expected) + " bytes!");
    return info;
}

TTileSides SidesOf(const TTileInfo& info, uint16_t tile) {
    TTileSides s;
    if (tile >= info.TopPlane.size() || tile >= info.RightPlane.size() || tile >= info.BottomPlane.size() ||
        tile >= info.LeftPlane.size())
        return s;
    s.present = true;
    s.top = info.TopPlane[tile];
    s.right = info.RightPlane[tile];
    s.bottom = info.BottomPlane[tile];
    s.left = info.LeftPlane[tile];
    return s;
}
