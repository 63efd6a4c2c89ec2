/*
 * Keeps one constant row per video kind and turns the raw bytes of picture and sprite tables into
 * entries. The list readers call the single-entry readers, which first check that the whole entry
 * is present, then read its 16-bit little-endian fields in stored order. The chunk size is not
 * stored in an entry: EntrySize derives it from the row's factors, so the same bytes give
 * different sizes under another kind.
 */
#include "graphics/video_kinds.h"

#include "graphics/raw_bitmap.h"
#include "streams/byte_reader.h"

namespace {

// One decoder per plane layout.
TBitmapPtr DecodeEgaPlanes(std::span<const uint8_t> bytes, uint8_t flags, int32_t rowWidth, int32_t height,
                           const TPalette& palette, size_t* used) {
    // The layout is bound here because TPixelDecoder has no layout parameter, so a row's Layout
    // and Decode must agree.
    return DecodeRawBitmap(TVideoLayout::EGA, bytes, flags, rowWidth, height, palette, used);
}
TBitmapPtr DecodeCgaBlocks(std::span<const uint8_t> bytes, uint8_t flags, int32_t rowWidth, int32_t height,
                           const TPalette& palette, size_t* used) {
    return DecodeRawBitmap(TVideoLayout::CGA, bytes, flags, rowWidth, height, palette, used);
}
TBitmapPtr DecodeVgaPlanes(std::span<const uint8_t> bytes, uint8_t flags, int32_t rowWidth, int32_t height,
                           const TPalette& palette, size_t* used) {
    return DecodeRawBitmap(TVideoLayout::VGA, bytes, flags, rowWidth, height, palette, used);
}

// EGA keeps 4 colour planes plus a mask plane; CGA and VGA one block plus a
// mask block.
const std::array<TVideoKind, 3> kVideoKinds = {{
    {TVideoLayout::EGA, "EGA", {32, 40, 128, 160, 512, 640}, 8, 4, 5, 5, EGAPalette, DecodeEgaPlanes},
    {TVideoLayout::CGA, "CGA", {16, 32, 64, 128, 256, 512}, 4, 1, 2, 2, CGAPalette, DecodeCgaBlocks},
    {TVideoLayout::VGA, "VGA", {64, 128, 256, 512, 1024, 2048}, 1, 1, 2, 2, VGAPalette, DecodeVgaPlanes},
}};

// Dividing avoids the overflow that multiplying a huge index could cause. With 10 bytes and 4-byte
// entries, 10 / 4 = 2, so indices 0 and 1 pass and the 2 trailing bytes are ignored. entryBytes
// must not be 0.
bool Holds(std::span<const uint8_t> bytes, int64_t index, int64_t entryBytes) {
    return index >= 0 && static_cast<int64_t>(bytes.size()) / entryBytes > index;
}

}  // namespace

const std::array<TVideoKind, 3>& VideoKinds() { return kVideoKinds; }

const TVideoKind& VideoKindOf(TVideoLayout layout) {
    for (const TVideoKind& k : kVideoKinds)
        if (k.Layout == layout) return k;
    // A layout without a row falls back to EGA, so the reference is valid for every input.
    return kVideoKinds[0];
}

int32_t EntrySize(const TVideoKind& kind, TPictureTable table, uint16_t width, uint16_t height) {
    const int32_t factor = table == TPictureTable::Unmasked ? kind.PictureFactor
                           : table == TPictureTable::Masked ? kind.MaskedFactor
                                                            : kind.SpriteFactor;
    // The product needs 64 bits: 65535 x 65535 x 5 is 21474181125, which wraps to -655355 here. An
    // ordinary EGA entry of 2 x 8 gives 64 unmasked and 80 masked.
    return static_cast<int32_t>(static_cast<uint32_t>(int64_t{width} * height * factor));
}

std::optional<TPictureInfo> ReadPictureEntry(std::span<const uint8_t> bytes, int64_t index, const TVideoKind& kind,
                                             TPictureTable table) {
    if (!Holds(bytes, index, kPictureEntryBytes)) return std::nullopt;
    // Holds has bounded the index by now, so this product stays within the bytes.
    TByteReader r(bytes, static_cast<size_t>(index * kPictureEntryBytes));
    TPictureInfo p;
    p.Width = r.u16le();
    p.Height = r.u16le();
    p.size = EntrySize(kind, table, p.Width, p.Height);
    return p;
}

std::optional<TSpriteInfo> ReadSpriteEntry(std::span<const uint8_t> bytes, int64_t index, const TVideoKind& kind) {
    if (!Holds(bytes, index, kSpriteEntryBytes)) return std::nullopt;
    TByteReader r(bytes, static_cast<size_t>(index * kSpriteEntryBytes));
    TSpriteInfo s;
    // The reads advance through the entry, so reordering these lines would swap fields.
    s.Width = r.u16le();
    s.Height = r.u16le();
    s.XOff = r.u16le();
    s.YOff = r.u16le();
    s.ClipLeft = r.u16le();
    s.ClipTop = r.u16le();
    s.ClipRight = r.u16le();
    s.ClipBottom = r.u16le();
    s.Shifts = r.u16le();
    s.size = EntrySize(kind, TPictureTable::Sprites, s.Width, s.Height);
    return s;
}

std::vector<TPictureInfo> ReadPictureEntries(std::span<const uint8_t> bytes, int64_t n, const TVideoKind& kind,
                                             TPictureTable table) {
    std::vector<TPictureInfo> entries;
    for (int64_t i = 0; i < n; ++i) {
        auto e = ReadPictureEntry(bytes, i, kind, table);
        // Entries lie back to back, so after the first one that is cut off no later one can be
        // whole.
        if (!e) break;
        entries.push_back(*e);
    }
    return entries;
}

std::vector<TSpriteInfo> ReadSpriteEntries(std::span<const uint8_t> bytes, int64_t n, const TVideoKind& kind) {
    std::vector<TSpriteInfo> entries;
    // An n of 0 or less gives an empty list, and an n beyond the data costs nothing extra.
    for (int64_t i = 0; i < n; ++i) {
        auto e = ReadSpriteEntry(bytes, i, kind);
        if (!e) break;
        entries.push_back(*e);
    }
    return entries;
}
