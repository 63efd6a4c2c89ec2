// Pixel decoding, tilesets and picture access of the reader classes.
#include <algorithm>
#include <cstring>

#include "graphics/graph_reader.h"
#include "graphics/raw_bitmap.h"
#include "graphics/tile_kinds.h"
#include "streams/memory_stream.h"

PixmapPtr TEGAGraphReader::PlanarToPixmap(Stream* source, uint8_t flags, int32_t R, int32_t H, int32_t offset) {
    TBitmapPtr bmp = RawToBitmap(source, flags, R, H, offset);
    return bmp ? bmp->ToPixmap(true) : nullptr;
}

TBitmapPtr TEGAGraphReader::RawToBitmap(Stream* source, uint8_t flags, int32_t R, int32_t H, int32_t offset) {
    return DecodeRawBitmap(Layout(), source, flags, R, H, offset, Palette);
}

TBitmapPtr TEGAGraphReader::BytesToBitmap(std::span<const uint8_t> bytes, uint8_t flags, int32_t R, int32_t H) {
    return DecodeRawBitmap(Layout(), bytes, flags, R, H, Palette);
}

namespace {

// One picture or sprite: its chunk expanded into a stream of the entry's
// size (bytes beyond it are dropped) and decoded. Entries whose pixels
// RawToBitmap would refuse are refused before their stream is allocated; a
// damaged chunk (a stated length below 0 or beyond its stored bytes) gives
// none rather than a picture of whatever part could be expanded.
template <typename Entry>
TBitmapPtr DecodeEntry(TEGAGraphReader& reader, int32_t count, const std::vector<Entry>& table, int32_t start,
                       int32_t index, uint8_t flags) {
    if (index < 0 || index >= count || static_cast<size_t>(index) >= table.size()) return nullptr;
    const Entry& e = table[static_cast<size_t>(index)];
    if (e.size <= 0) return nullptr;
    if (int64_t{e.Width} * std::max(reader.PPB, 1) * e.Height > kMaxRawPixels) return nullptr;
    TMemoryStreamPtr stream = CreateMemoryStream(e.size);
    if (!stream) return nullptr;
    if (reader.ReadNormalChunk(Source(*stream), start + index) != 0) return nullptr;
    return reader.BytesToBitmap(stream->Bytes(), flags, e.Width, e.Height);
}

}  // namespace

TBitmapPtr TEGAGraphReader::GetUnMaskedBitmap(int32_t index) {
    return DecodeEntry(*this, UnmaskCount, UnmaskInfo, UnmaskStart, index, 0);
}

TBitmapPtr TEGAGraphReader::GetMaskedBitmap(int32_t index) {
    return DecodeEntry(*this, MaskedCount, MaskedInfo, MaskedStart, index, 3);
}

TBitmapPtr TEGAGraphReader::GetSpriteBitmap(int32_t index) {
    return DecodeEntry(*this, SpriteCount, SpriteInfo, SpriteStart, index, 3);
}

// A sparse entry (-1) is refused by its sign rather than by its low 24 bits,
// so 4-byte headers of archives above 16 MiB are safe as well.
int TEGAGraphReader::ReadTileChunk(const Source& target, int32_t index, uint8_t kind) {
    if (!head || !dict || !in || index < 0 || index >= head->EntryCount) return 0;
    int32_t offset = head->Offsets[static_cast<size_t>(index)];
    if (offset < 0 || offset >= ArchiveSize()) return 0;
    const int64_t length = TileChunkBytes(*this, kind);
    if (length <= 0) return 0;
    in->Seek(offset);
    HuffDecompress(Source(*in), target, *dict, static_cast<int32_t>(length));
    return 0;
}

TBitmapPtr TEGAGraphReader::GetTilesetBitmap(uint8_t kind) {
    // Without a header, a dictionary and the archive no tile can be read: no
    // tileset at all rather than one of blank tiles.
    if (kind > 5 || !info || !head || !dict || !in) return nullptr;
    const TTileKindParams& k = kTileKinds[kind];
    const int32_t count = (*info).*k.count;
    const int32_t start = (*info).*k.start;
    const int32_t bytes = this->*k.bytes;
    if (count == 0 || bytes <= 0 || PPB <= 0) return nullptr;
    const int32_t size = k.pixels;
    const size_t tilePixels = static_cast<size_t>(size) * size;

    auto result = std::make_shared<TBitmap>();
    result->Init(size, count * size);
    if (result->fPixels.size() != tilePixels * static_cast<size_t>(count)) return result;

    // One stream for the kind: all tiles of an 8x8 kind at once, or one
    // 16x16 / 32x32 tile at a time, emptied before each.
    TMemoryStreamPtr stream = CreateMemoryStream(k.oneChunk ? count * bytes : bytes);
    if (!stream) return result;
    if (k.oneChunk) ReadTileChunk(Source(*stream), start, kind);
    bool haveTable = false;
    int32_t offset = 0;
    for (int32_t i = 0; i < count; ++i, offset += k.oneChunk ? bytes : 0) {
        if (!k.oneChunk) {
            stream->Clear();
            ReadTileChunk(Source(*stream), start + i, kind);
            if (stream->FSize == 0) continue;
        } else if (stream->FSize < offset + bytes) {
            continue;
        }
        TBitmapPtr tile =
            BytesToBitmap(stream->Bytes().subspan(static_cast<size_t>(offset)), k.flags, size / PPB, size);
        if (!tile || tile->fPixels.size() < tilePixels) continue;
        std::memcpy(result->fPixels.data() + static_cast<size_t>(i) * tilePixels, tile->fPixels.data(), tilePixels);
        if (!haveTable) {
            result->fColorTable = tile->fColorTable;
            haveTable = true;
        }
    }
    return result;
}

namespace {
PixmapPtr ToPixmapOrNull(const TBitmapPtr& bmp) { return bmp ? bmp->ToPixmap(true) : nullptr; }
}  // namespace

PixmapPtr TEGAGraphReader::GetUnMasked(int32_t index) { return ToPixmapOrNull(GetUnMaskedBitmap(index)); }
PixmapPtr TEGAGraphReader::GetMasked(int32_t index) { return ToPixmapOrNull(GetMaskedBitmap(index)); }
PixmapPtr TEGAGraphReader::GetSprite(int32_t index) { return ToPixmapOrNull(GetSpriteBitmap(index)); }
PixmapPtr TEGAGraphReader::GetTileset(uint8_t kind) { return ToPixmapOrNull(GetTilesetBitmap(kind)); }
