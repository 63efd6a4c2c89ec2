/*
 * Turns the EGA demo game into a CGA one. It loads the EGA archive, detects its layout, decodes
 * the pictures, sprites and tiles to bitmaps, and encodes them again with CGA pixels. A chunk list
 * that starts as a copy of the expanded EGA chunks collects the results. A new Huffman tree is
 * then built from that list, and the archive is written with it. The maps and remaining files are
 * taken over with their bytes unchanged.
 */
#include "cga_game.h"

#include <stdexcept>

#include "graphics/archive_writer.h"
#include "graphics/graphics.h"
#include "graphics/layout_detection.h"
#include "graphics/planar_encode.h"
#include "graphics/tile_kinds.h"
#include "maps/huffman_encoder.h"
#include "platform/fs.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

// Returns a reference into files, so the list must outlive the result. A missing name throws,
// which stops the build at once.
const std::vector<uint8_t>& File(const std::vector<TDemoFile>& files, const std::string& name) {
    for (const TDemoFile& f : files)
        if (f.Name == name) return f.Bytes;
    throw std::logic_error("the demo game has no " + name);
}

// Fills the stream's fields directly. FSize has to be set along with the buffer, since reads end
// at the written size and not at the buffer's.
TStreamPtr Memory(const std::vector<uint8_t>& bytes) {
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer = bytes;
    s->FSize = static_cast<int32_t>(bytes.size());
    return s;
}

// EGA indices (bit 4 the mask) as CGA indices (bits 2-3 the mask).
std::vector<uint8_t> CgaPixels(const std::vector<uint8_t>& ega) {
    std::vector<uint8_t> cga(ega.size());
    // The colour keeps its low two bits and a set mask bit becomes both mask bits: 0x16 gives 2 |
    // 12 = 14, and 6 without the mask gives 2.
    for (size_t i = 0; i < ega.size(); ++i) cga[i] = static_cast<uint8_t>((ega[i] & 3) | (ega[i] & 0x10 ? 12 : 0));
    return cga;
}

std::vector<uint8_t> CgaBytes(const TBitmap& bitmap, bool masked) {
    TPlanarShape shape;
    shape.Layout = TVideoLayout::CGA;
    // A CGA byte holds four pixels, so a bitmap 16 pixels wide has rows of 4 bytes.
    shape.RowWidth = bitmap.FWidth / 4;
    shape.height = bitmap.FHeight;
    shape.Masked = masked;
    return EncodePlanar(shape, CgaPixels(bitmap.FPixels));
}

std::vector<uint8_t> Expanded(const TGraphics& r, int32_t chunk) { return r.Archive().ChunkPrefix(chunk); }

}  // namespace

std::vector<TDemoFile> BuildCgaDemoGame() {
    const std::vector<TDemoFile> demo = BuildDemoGame();
    const TGraphArchive archive(LoadEGAHead(TSource(Memory(File(demo, "EGAHEAD.DMO"))), kEgaHeadDetect),
                                LoadHuffTree(TSource(Memory(File(demo, "EGADICT.DMO")))).value(),
                                std::make_shared<const std::vector<uint8_t>>(File(demo, "EGAGRAPH.DMO")));
    const TGraphicsInfoPtr info = LoadGraphicsInfo(TSource(Memory(File(demo, "GFXINFOE.DMO")))).value();
    const TVideoKind& video = VideoKindOf(TVideoLayout::EGA);
    TDetectedLayout detected;
    {
        TLogCapture log;  // the layout report goes to a log of its own, not into the current directory
        detected = DetectLayout(archive, video, info.get(), {});
    }
    // Must come before the layout is moved into the TGraphics below.
    if (!detected.Usable) throw std::logic_error("the demo archive's layout is not usable");
    const TGraphics ega(archive, std::move(detected.Layout), video, video.DefaultPalette());
    const TGraphicsLayout& layout = ega.Layout();

    // The head's last entry gets no chunk of its own.
    const int32_t count = archive.Head()->EntryCount - 1;
    // Chunks with a negative offset stay without a value, and so remain absent from the new
    // archive's input.
    std::vector<std::optional<TChunkReplacement>> chunks(static_cast<size_t>(count));
    // Everything else as it is: fonts and the remaining chunks.
    for (int32_t c = 0; c < count; ++c)
        if (archive.Head()->Offsets[static_cast<size_t>(c)] >= 0)
            chunks[static_cast<size_t>(c)] = TChunkReplacement{Expanded(ega, c), false};

    // The tables count CGA bytes a row: twice the EGA bytes of a plane row.
    for (int k = 0; k < 3; ++k) {
        const int32_t t = layout.TableChunks[static_cast<size_t>(k)];
        if (t < 0) continue;
        std::vector<uint8_t>& bytes = chunks[static_cast<size_t>(t)]->Bytes;
        const size_t entry = k == 2 ? kSpriteEntryBytes : kPictureEntryBytes;
        // Just the width, the first two bytes of an entry, is changed; heights and the other
        // sprite fields stay.
        for (size_t at = 0; at + 1 < bytes.size(); at += entry) {
            // Little-endian, with the carry going into the high byte: 80 00 is 128, doubled to 256
            // and stored as 00 01.
            const uint16_t w = static_cast<uint16_t>((bytes[at] | bytes[at + 1] << 8) * 2);
            bytes[at] = static_cast<uint8_t>(w);
            bytes[at + 1] = static_cast<uint8_t>(w >> 8);
        }
    }
    // The bitmaps are decoded from ega, which still reads the EGA archive. The doubled widths in
    // chunks therefore do not disturb the decoding.
    for (int32_t i = 0; i < layout.Unmasked.Count; ++i)
        chunks[static_cast<size_t>(layout.Unmasked.Start + i)]->Bytes = CgaBytes(*UnmaskedBitmap(ega, i), false);
    for (int32_t i = 0; i < layout.Masked.Count; ++i)
        chunks[static_cast<size_t>(layout.Masked.Start + i)]->Bytes = CgaBytes(*MaskedBitmap(ega, i), true);
    for (int32_t i = 0; i < layout.Sprites.Count; ++i)
        chunks[static_cast<size_t>(layout.Sprites.Start + i)]->Bytes = CgaBytes(*SpriteBitmap(ega, i), true);

    for (uint8_t kind = 0; kind < 6; ++kind) {
        const TTileKindParams& k = kTileKinds[kind];
        const int32_t n = (*ega.Info()).*k.count;
        const int32_t start = (*ega.Info()).*k.Start;
        if (n == 0) continue;
        TBitmapPtr column = TilesetBitmap(ega, kind);
        const int32_t size = k.pixels;
        std::vector<uint8_t> all;
        for (int32_t i = 0; i < n; ++i) {
            // The tileset is one column of tiles, so tile i starts at row i * size: tile 3 of 16
            // pixels at row 48.
            TBitmapPtr tile = column->Crop(0, i * size, size, size);
            std::vector<uint8_t> bytes = CgaBytes(*tile, k.Masked);
            if (k.OneChunk) {
                all.insert(all.end(), bytes.begin(), bytes.end());
            } else if (chunks[static_cast<size_t>(start + i)]) {
                // A tile absent from the EGA archive stays absent here too.
                chunks[static_cast<size_t>(start + i)] = TChunkReplacement{std::move(bytes), true};
            }
        }
        // Tiles of a one-chunk kind were gathered in order above, and replace the chunk at start
        // together once the last is encoded.
        if (k.OneChunk) chunks[static_cast<size_t>(start)] = TChunkReplacement{std::move(all), true};
    }

    std::vector<uint8_t> sample;
    // Sampling after all replacements gives the tree the byte counts of the data it will compress,
    // not those of the EGA data.
    for (const auto& c : chunks)
        if (c) sample.insert(sample.end(), c->Bytes.begin(), c->Bytes.end());
    const THuffTree tree = BuildHuffTree(sample);
    TRebuiltArchive rebuilt = WriteNewArchive(chunks, tree, 3).value();
    // The dictionary must be written from the same tree that compressed the graphics, or the
    // chunks could not be expanded.
    return {
        {"GAMEMAPS.DMO", File(demo, "GAMEMAPS.DMO")}, {"MAPHEAD.DMO", File(demo, "MAPHEAD.DMO")},
        {"CGAGRAPH.DMO", std::move(rebuilt.Graph)},   {"CGAHEAD.DMO", std::move(rebuilt.Head)},
        {"CGADICT.DMO", HuffTreeBytes(tree)},         {"GFXINFOC.DMO", File(demo, "GFXINFOE.DMO")},
        {"SPRITES.INI", File(demo, "SPRITES.INI")},
    };
}

bool WriteCgaDemoGame(const std::string& dir) {
    if (!CreateDirectories(dir)) return false;
    for (const TDemoFile& f : BuildCgaDemoGame()) {
        WriteFileBytes(dir + "/" + f.Name, f.Bytes);
        // Comparing the size on disk with the bytes in memory catches a file that was not written
        // in full.
        if (FileSize(dir + "/" + f.Name) != static_cast<int64_t>(f.Bytes.size())) return false;
    }
    return true;
}
