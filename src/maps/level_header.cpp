/*
 * Converts a level header between bytes and fields; parsing and writing must visit the fields in
 * the same order, since neither uses explicit positions.
 */
#include "maps/level_header.h"

#include <algorithm>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

std::string TLevelHeader::Name() const {
    if (!HasName) return {};
    return {NameBytes.begin(), std::find(NameBytes.begin(), NameBytes.end(), 0)};
}

bool ParseLevelHeader(std::span<const uint8_t> bytes, TLevelHeader& h) {
    // A failed parse leaves h untouched.
    if (bytes.size() < kLevelHeaderFixedPart) return false;
    TByteReader r(bytes);
    for (auto& o : h.PlaneOffsets) o = r.s32le();
    for (auto& s : h.PlaneSizes) s = r.u16le();
    h.Width = r.u16le();
    h.Height = r.u16le();
    h.HasName = bytes.size() >= kLevelHeaderSize;
    // Clears name bytes an earlier parse may have left in h.
    h.NameBytes = {};
    if (h.HasName) {
        auto name = r.bytes(kLevelNameSize);
        std::copy(name.begin(), name.end(), h.NameBytes.begin());
    }
    return true;
}

std::vector<uint8_t> LevelHeaderBytes(const TLevelHeader& h) {
    TByteWriter out;
    out.reserve(kLevelHeaderSize);
    for (int32_t o : h.PlaneOffsets) out.u32le(static_cast<uint32_t>(o));
    for (uint16_t s : h.PlaneSizes) out.u16le(s);
    // The name field is written even when HasName is false, so the total stays 12 + 6 + 4 + 16 =
    // 38 bytes.
    out.u16le(h.Width).u16le(h.Height).bytes(h.NameBytes);
    return out.take();
}
