#include "maps/level_header.h"

#include <algorithm>

#include "streams/byte_reader.h"

std::string TLevelHeader::Name() const {
    if (!HasName) return {};
    return {NameBytes.begin(), std::find(NameBytes.begin(), NameBytes.end(), 0)};
}

bool ParseLevelHeader(std::span<const uint8_t> bytes, TLevelHeader& h) {
    if (bytes.size() < kLevelHeaderFixedPart) return false;
    ByteReader r(bytes);
    for (auto& o : h.PlaneOffsets) o = r.s32le();
    for (auto& s : h.PlaneSizes) s = r.u16le();
    h.Width = r.u16le();
    h.Height = r.u16le();
    h.HasName = bytes.size() >= kLevelHeaderSize;
    h.NameBytes = {};
    if (h.HasName) {
        auto name = r.bytes(kLevelNameSize);
        std::copy(name.begin(), name.end(), h.NameBytes.begin());
    }
    return true;
}

std::vector<uint8_t> LevelHeaderBytes(const TLevelHeader& h) {
    std::vector<uint8_t> out;
    out.reserve(kLevelHeaderSize);
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (int32_t o : h.PlaneOffsets) put(static_cast<uint32_t>(o), 4);
    for (uint16_t s : h.PlaneSizes) put(s, 2);
    put(h.Width, 2);
    put(h.Height, 2);
    out.insert(out.end(), h.NameBytes.begin(), h.NameBytes.end());
    return out;
}
