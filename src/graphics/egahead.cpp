#include "graphics/egahead.h"

#include <limits>

#include "streams/byte_reader.h"

namespace {

// The width (3 or 4) the header's size allows, 0 when none does. A size
// divisible by 12 fits both: a 4-byte header starts with chunk 0 at offset 0,
// so a first 32-bit value of 0 means 4-byte entries (a 3-byte header's first
// four bytes hold chunk 1's low byte too, which is never 0).
int DetectWidth(int64_t size, std::span<const uint8_t> bytes) {
    bool by3 = size % 3 == 0, by4 = size % 4 == 0;
    if (by3 && !by4) return 3;
    if (by4 && !by3) return 4;
    if (by3 && by4) {
        // An empty header has no first value; it reads as 0 (no entries either way).
        TByteReader r(bytes);
        uint32_t first = r.u32le();
        return first != 0 ? 3 : 4;
    }
    return 0;
}

}  // namespace

TOutcome<TEGAHEADPtr> ReadEGAHead(const TSource& source, uint8_t offsetWidth) {
    TOpenedSource in(source, TOpenMode::Read);
    if (!in) return TOutcome<TEGAHEADPtr>::Fail("ERROR: the graphics header cannot be opened");
    int64_t size = in->Size();
    // The entry count must fit its signed 32-bit field.
    if (size < 0 || size / 3 > std::numeric_limits<int32_t>::max()) size = 0;

    // The header is read whole from the source's position; a stream handed
    // over further on simply yields fewer bytes.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int64_t got = in->ReadAvailable(bytes.data(), size);
    bytes.resize(static_cast<size_t>(got));

    int width = offsetWidth == kEgaHeadDetect ? DetectWidth(size, bytes) : offsetWidth == kEgaHeadFourBytes ? 4 : 3;
    if (width == 0) return TOutcome<TEGAHEADPtr>::Fail("ERROR: EGAHEAD has illegal file size!");

    auto head = std::make_shared<TEGAHEAD>();
    head->EntryCount = static_cast<int32_t>(got / width);
    head->Offsets.resize(static_cast<size_t>(head->EntryCount));
    head->Sizes.assign(static_cast<size_t>(head->EntryCount), 0);
    TByteReader r(bytes);
    for (int32_t& offset : head->Offsets) {
        if (width == 4) {
            offset = r.s32le();
        } else {
            uint32_t v = r.u24le();
            offset = v == 0xFFFFFF ? -1 : static_cast<int32_t>(v);
        }
    }

    int32_t last = -1;
    for (int32_t i = 0; i < head->EntryCount; ++i) {
        if (head->Offsets[static_cast<size_t>(i)] < 0) continue;
        if (last >= 0)
            head->Sizes[static_cast<size_t>(last)] =
                head->Offsets[static_cast<size_t>(i)] - head->Offsets[static_cast<size_t>(last)];
        last = i;
    }
    return head;
}

TEGAHEADPtr LoadEGAHead(const TSource& source, uint8_t offsetWidth) {
    TOutcome<TEGAHEADPtr> head = ReadEGAHead(source, offsetWidth);
    return head ? *head : nullptr;
}
