#include "graphics/graphics.h"

#include <algorithm>
#include <cstring>

#include "graphics/raw_bitmap.h"
#include "graphics/tile_kinds.h"

TGraphics::TGraphics() : kind_(&VideoKindOf(TVideoLayout::EGA)), palette_(EGAPalette()) {}

TGraphics::TGraphics(TGraphArchive archive, TGraphicsLayout layout, const TVideoKind& kind, TPalette palette)
    : archive_(std::move(archive)), layout_(std::move(layout)), kind_(&kind), palette_(std::move(palette)) {}

TBitmapPtr DecodePixels(const TGraphics& graphics, std::span<const uint8_t> bytes, uint8_t flags, int32_t rowWidth,
                        int32_t height) {
    return graphics.Kind().Decode(bytes, flags, rowWidth, height, graphics.Palette(), nullptr);
}

namespace {

// One picture or sprite: its chunk expanded, cut or padded with zeros to
// the entry's size, and decoded. Entries whose pixels the decoder would
// refuse are refused before anything is expanded; a damaged chunk gives
// none rather than a picture of whatever part could be expanded.
template <typename Entry>
TBitmapPtr DecodeEntry(const TGraphics& g, const TChunkTable<Entry>& table, int32_t index, uint8_t flags) {
    if (index < 0 || index >= table.Count || static_cast<size_t>(index) >= table.Entries.size()) return nullptr;
    const Entry& e = table.Entries[static_cast<size_t>(index)];
    if (e.size <= 0) return nullptr;
    if (int64_t{e.Width} * std::max(g.Kind().PixelsPerByte, 1) * e.Height > kMaxRawPixels) return nullptr;
    TOutcome<std::vector<uint8_t>> chunk = g.Archive().Chunk(table.Start + index);
    if (!chunk) return nullptr;
    chunk->resize(static_cast<size_t>(e.size));
    return DecodePixels(g, *chunk, flags, e.Width, e.Height);
}

}  // namespace

TBitmapPtr UnmaskedBitmap(const TGraphics& graphics, int32_t index) {
    return DecodeEntry(graphics, graphics.Layout().Unmasked, index, 0);
}
TBitmapPtr MaskedBitmap(const TGraphics& graphics, int32_t index) {
    return DecodeEntry(graphics, graphics.Layout().Masked, index, 3);
}
TBitmapPtr SpriteBitmap(const TGraphics& graphics, int32_t index) {
    return DecodeEntry(graphics, graphics.Layout().Sprites, index, 3);
}

TBitmapPtr TilesetBitmap(const TGraphics& graphics, uint8_t kind) {
    // Without a header, a dictionary and the archive no tile can be read: no
    // tileset at all rather than one of blank tiles.
    const TGraphicsInfo* info = graphics.Info();
    const TGraphArchive& archive = graphics.Archive();
    if (kind > 5 || !info || !archive.Complete()) return nullptr;
    const TTileKindParams& k = kTileKinds[kind];
    const int32_t count = (*info).*k.count;
    const int32_t start = (*info).*k.Start;
    const int32_t bytes = TileBytes(graphics.Kind(), kind);
    const int32_t ppb = graphics.Kind().PixelsPerByte;
    if (count == 0 || bytes <= 0 || ppb <= 0) return nullptr;
    const int32_t size = k.pixels;
    const size_t tilePixels = static_cast<size_t>(size) * size;

    auto result = std::make_shared<TBitmap>();
    result->Init(size, count * size);
    if (result->FPixels.size() != tilePixels * static_cast<size_t>(count)) return result;

    // All tiles of an 8x8 kind at once, or one 16x16 / 32x32 tile at a time.
    std::vector<uint8_t> chunk;
    if (k.OneChunk) chunk = archive.TileChunk(start, int64_t{count} * bytes);
    bool haveTable = false;
    size_t offset = 0;
    for (int32_t i = 0; i < count; ++i, offset += k.OneChunk ? static_cast<size_t>(bytes) : 0) {
        if (!k.OneChunk) {
            chunk = archive.TileChunk(start + i, bytes);
            if (chunk.empty()) continue;
        } else if (chunk.size() < offset + static_cast<size_t>(bytes)) {
            continue;
        }
        TBitmapPtr tile =
            DecodePixels(graphics, std::span<const uint8_t>(chunk).subspan(offset), k.flags, size / ppb, size);
        if (!tile || tile->FPixels.size() < tilePixels) continue;
        std::memcpy(result->FPixels.data() + static_cast<size_t>(i) * tilePixels, tile->FPixels.data(), tilePixels);
        if (!haveTable) {
            result->FColorTable = tile->FColorTable;
            haveTable = true;
        }
    }
    return result;
}

TPixmapPtr PixmapOf(const TBitmapPtr& bitmap) { return bitmap ? bitmap->ToPixmap(true) : nullptr; }
