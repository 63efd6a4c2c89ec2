#include "cga_game.h"

#include <stdexcept>

#include "graphics/archive_writer.h"
#include "graphics/graph_reader.h"
#include "graphics/planar_encode.h"
#include "graphics/tile_kinds.h"
#include "maps/huffman_encoder.h"
#include "platform/fs.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

const std::vector<uint8_t>& File(const std::vector<DemoFile>& files, const std::string& name) {
    for (const DemoFile& f : files)
        if (f.Name == name) return f.Bytes;
    throw std::logic_error("the demo game has no " + name);
}

StreamPtr Memory(const std::vector<uint8_t>& bytes) {
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer = bytes;
    s->FSize = static_cast<int32_t>(bytes.size());
    return s;
}

// EGA indices (bit 4 the mask) as CGA indices (bits 2-3 the mask).
std::vector<uint8_t> CgaPixels(const std::vector<uint8_t>& ega) {
    std::vector<uint8_t> cga(ega.size());
    for (size_t i = 0; i < ega.size(); ++i) cga[i] = static_cast<uint8_t>((ega[i] & 3) | (ega[i] & 0x10 ? 12 : 0));
    return cga;
}

std::vector<uint8_t> CgaBytes(const TBitmap& bitmap, bool masked) {
    PlanarShape shape;
    shape.layout = VideoLayout::CGA;
    shape.rowWidth = bitmap.fWidth / 4;
    shape.height = bitmap.fHeight;
    shape.masked = masked;
    return EncodePlanar(shape, CgaPixels(bitmap.fPixels));
}

std::vector<uint8_t> Expanded(TEGAGraphReader& r, int32_t chunk) {
    TDynamicMemoryStream s;
    r.ReadNormalChunk(Source(s), chunk);
    return s.ToVector();
}

}  // namespace

std::vector<DemoFile> BuildCgaDemoGame() {
    const std::vector<DemoFile> demo = BuildDemoGame();
    TEGAGraphReader ega;
    ega.head = LoadEGAHead(Source(Memory(File(demo, "EGAHEAD.DMO"))), kEgaHeadDetect);
    ega.dict = LoadHuffTree(Source(Memory(File(demo, "EGADICT.DMO")))).value();
    ega.info = LoadGraphicsInfo(Source(Memory(File(demo, "GFXINFOE.DMO"))));
    ega.in = Memory(File(demo, "EGAGRAPH.DMO"));
    bool usable = false;
    {
        LogCapture log;  // the layout report goes to a log of its own, not into the current directory
        usable = ega.Init(0, 1, 2);
    }
    if (!usable) throw std::logic_error("the demo archive's layout is not usable");

    const int32_t count = ega.head->EntryCount - 1;
    std::vector<std::optional<TChunkReplacement>> chunks(static_cast<size_t>(count));
    // Everything else as it is: fonts and the remaining chunks.
    for (int32_t c = 0; c < count; ++c)
        if (ega.head->Offsets[static_cast<size_t>(c)] >= 0) chunks[static_cast<size_t>(c)] = TChunkReplacement{Expanded(ega, c), false};

    // The tables count CGA bytes a row: twice the EGA bytes of a plane row.
    for (int k = 0; k < 3; ++k) {
        const int32_t t = ega.TableChunks[k];
        if (t < 0) continue;
        std::vector<uint8_t>& bytes = chunks[static_cast<size_t>(t)]->Bytes;
        const size_t entry = k == 2 ? kSpriteEntryBytes : kPictureEntryBytes;
        for (size_t at = 0; at + 1 < bytes.size(); at += entry) {
            const uint16_t w = static_cast<uint16_t>((bytes[at] | bytes[at + 1] << 8) * 2);
            bytes[at] = static_cast<uint8_t>(w);
            bytes[at + 1] = static_cast<uint8_t>(w >> 8);
        }
    }
    for (int32_t i = 0; i < ega.UnmaskCount; ++i)
        chunks[static_cast<size_t>(ega.UnmaskStart + i)]->Bytes = CgaBytes(*ega.GetUnMaskedBitmap(i), false);
    for (int32_t i = 0; i < ega.MaskedCount; ++i)
        chunks[static_cast<size_t>(ega.MaskedStart + i)]->Bytes = CgaBytes(*ega.GetMaskedBitmap(i), true);
    for (int32_t i = 0; i < ega.SpriteCount; ++i)
        chunks[static_cast<size_t>(ega.SpriteStart + i)]->Bytes = CgaBytes(*ega.GetSpriteBitmap(i), true);

    for (uint8_t kind = 0; kind < 6; ++kind) {
        const TTileKindParams& k = kTileKinds[kind];
        const int32_t n = (*ega.info).*k.count;
        const int32_t start = (*ega.info).*k.start;
        if (n == 0) continue;
        TBitmapPtr column = ega.GetTilesetBitmap(kind);
        const int32_t size = k.pixels;
        std::vector<uint8_t> all;
        for (int32_t i = 0; i < n; ++i) {
            TBitmapPtr tile = column->Crop(0, i * size, size, size);
            std::vector<uint8_t> bytes = CgaBytes(*tile, k.masked);
            if (k.oneChunk) {
                all.insert(all.end(), bytes.begin(), bytes.end());
            } else if (chunks[static_cast<size_t>(start + i)]) {
                chunks[static_cast<size_t>(start + i)] = TChunkReplacement{std::move(bytes), true};
            }
        }
        if (k.oneChunk) chunks[static_cast<size_t>(start)] = TChunkReplacement{std::move(all), true};
    }

    std::vector<uint8_t> sample;
    for (const auto& c : chunks)
        if (c) sample.insert(sample.end(), c->Bytes.begin(), c->Bytes.end());
    const THuffTree tree = BuildHuffTree(sample);
    TRebuiltArchive archive = WriteNewArchive(chunks, tree, 3).value();
    return {
        {"GAMEMAPS.DMO", File(demo, "GAMEMAPS.DMO")},
        {"MAPHEAD.DMO", File(demo, "MAPHEAD.DMO")},
        {"CGAGRAPH.DMO", std::move(archive.Graph)},
        {"CGAHEAD.DMO", std::move(archive.Head)},
        {"CGADICT.DMO", HuffTreeBytes(tree)},
        {"GFXINFOC.DMO", File(demo, "GFXINFOE.DMO")},
        {"SPRITES.INI", File(demo, "SPRITES.INI")},
    };
}

bool WriteCgaDemoGame(const std::string& dir) {
    if (!CreateDirectories(dir)) return false;
    for (const DemoFile& f : BuildCgaDemoGame()) {
        WriteFileBytes(dir + "/" + f.Name, f.Bytes);
        if (FileSize(dir + "/" + f.Name) != static_cast<int64_t>(f.Bytes.size())) return false;
    }
    return true;
}
