/*
 * Tries a map header by following its offsets into the map file and decoding the levels they lead
 * to. CheckMapheadBytes walks the level slots, CheckLevel reads one level header and its three
 * planes, and PlaneDecodes runs the decompression stages on one plane. Results travel upwards in
 * three grades: a place outside the file condemns the whole header, a plane that decodes badly
 * merely costs the level its point, and a clean level adds one to Score.
 */
#include "candidates/maphead_check.h"

#include <string>
#include <vector>

#include "maps/level.h"
#include "maps/level_codecs.h"
#include "streams/byte_reader.h"

namespace {

// Three 4-byte offsets, three 2-byte sizes and two 2-byte dimensions: 12 + 6 + 4.
constexpr size_t kLevelHeaderFixed = 22;  // plane offsets and sizes, width, height
constexpr int64_t kMapFileSignature = 8;  // "TED5v1.0" before the first level

enum class TLevelOutcome { Clean, Warning, Outside };

struct TLevelCheck {
    TLevelOutcome Outcome = TLevelOutcome::Clean;
    std::string Why;
};

// One plane at its offset: Carmack (its expanded length first) then RLEW, or
// RLEW alone; clean when both stages give exactly the level's cells.
bool PlaneDecodes(std::span<const uint8_t> stored, uint32_t cells, uint16_t tag, bool carmackized) {
    std::vector<uint16_t> rlew;
    if (carmackized) {
        if (stored.size() < 2) return false;
        // The length counts bytes while the buffer holds 16-bit words, hence the halving: 8194
        // gives 4097 words.
        const uint16_t length = TByteReader(stored).u16le();
        rlew.assign(length / 2, 0);
        if (CarmackExpand(stored.subspan(2), rlew).Status != TCarmackStatus::Complete) return false;
    } else {
        rlew.resize(stored.size() / 2);
        TByteReader r(stored);
        for (uint16_t& w : rlew) w = r.u16le();
    }
    // The first word states the expanded size in bytes, two for each cell: a level of 64 x 64 has
    // 4096 cells and needs 8192 here. The empty test guards the access to rlew[0].
    if (rlew.empty() || rlew[0] != 2 * cells) return false;
    std::vector<uint16_t> plane(cells, 0);
    // The size word is skipped, as it is not part of the coded data.
    return RlewExpand(std::span<const uint16_t>(rlew).subspan(1), tag, plane) == cells;
}

TLevelCheck CheckLevel(std::span<const uint8_t> map, int64_t offset, uint16_t tag, bool carmackized) {
    const auto size = static_cast<int64_t>(map.size());
    if (offset < kMapFileSignature || offset + static_cast<int64_t>(kLevelHeaderFixed) > size)
        return {TLevelOutcome::Outside, "its header lies outside the map file"};
    TByteReader r(map, static_cast<size_t>(offset));
    int32_t planeOffsets[3];
    uint16_t planeSizes[3];
    for (auto& o : planeOffsets) o = r.s32le();
    for (auto& s : planeSizes) s = r.u16le();
    const uint16_t width = r.u16le(), height = r.u16le();
    // Widening one factor first keeps the product unsigned; two uint16_t values would multiply as
    // int, and 65535 x 65535 does not fit there.
    const uint32_t cells = uint32_t{width} * height;
    if (cells == 0 || cells > kMaxLevelCells)
        return {TLevelOutcome::Outside,
                "its size " + std::to_string(width) + " x " + std::to_string(height) + " is implausible"};
    bool clean = true;
    for (int p = 0; p < 3; ++p) {
        // Offsets of 0 or less stand for a plane the level lacks. Offsets 1 to 7 count as present
        // and are refused below, since they point into the signature.
        if (planeOffsets[p] < 1) continue;
        const int64_t at = planeOffsets[p], length = planeSizes[p];
        if (at < kMapFileSignature || at + length > size)
            return {TLevelOutcome::Outside, "plane " + std::to_string(p) + " lies outside the map file"};
        // After one plane fails, the others are no longer decoded, but the loop goes on so that
        // their bounds are still tested. A later plane outside the file must outrank the warning.
        if (clean &&
            !PlaneDecodes(map.subspan(static_cast<size_t>(at), static_cast<size_t>(length)), cells, tag, carmackized))
            clean = false;
    }
    if (!clean) return {TLevelOutcome::Warning, ""};
    return {};
}

}  // namespace

TCandidateVerdict CheckMapheadBytes(std::span<const uint8_t> maphead, std::span<const uint8_t> mapFile,
                                    bool carmackized) {
    TCandidateVerdict v;
    if (static_cast<int64_t>(maphead.size()) < kMapheadBytes) {
        v.Reason = "too short for a map header";
        return v;
    }
    TByteReader r(maphead);
    const uint16_t tag = r.u16le();
    int present = 0;
    for (int level = 0; level < kLevelSlots; ++level) {
        const int32_t offset = r.s32le();
        // 0 and -1 both mark an empty slot, which counts neither for nor against the header.
        if (offset == 0 || offset == -1) continue;
        ++present;
        TLevelCheck c = CheckLevel(mapFile, offset, tag, carmackized);
        // Score may already be above 0 at this return, so callers have to look at Valid before
        // they compare scores.
        if (c.Outcome == TLevelOutcome::Outside) {
            v.Reason = "level " + std::to_string(level) + ": " + c.Why;
            return v;
        }
        if (c.Outcome == TLevelOutcome::Clean) ++v.Score;
    }
    // Needed because a header full of empty slots, or one whose levels all give warnings, gets
    // through the loop without being refused.
    if (v.Score == 0) {
        v.Reason = present == 0 ? "no level offsets" : "no level decodes without a warning";
        return v;
    }
    v.Valid = true;
    v.Reason = std::to_string(v.Score) + " of " + std::to_string(present) + " levels decode without a warning";
    return v;
}

TCandidateVerdict CheckMapheadCandidate(std::span<const uint8_t> exe, int64_t pos, std::span<const uint8_t> mapFile,
                                        bool carmackized) {
    if (pos < 0 || pos + kMapheadBytes > static_cast<int64_t>(exe.size())) {
        TCandidateVerdict v;
        v.Reason = "the map header would run past the end of the executable";
        return v;
    }
    return CheckMapheadBytes(exe.subspan(static_cast<size_t>(pos), kMapheadBytes), mapFile, carmackized);
}
