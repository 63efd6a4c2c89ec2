// Export of all graphics of Keen 4 against zlib compression of the image
// data it writes and against writing the same pictures as uncompressed BMP
// files on one thread (target: the export's CPU time over all its threads at
// most that of the BMP files), and the 16x16 tilesets against the Huffman
// expansion of their chunks alone.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "graphics/font.h"
#include "graphics/tile_kinds.h"
#include "platform/dialogs.h"
#include "streams/memory_stream.h"
#include "keen4_graphics.h"
#include "raw_images.h"
#include "test_support.h"

namespace {

// Every picture the export writes as a PNG file.
const std::vector<TBitmapPtr>& ExportedBitmaps() {
    static std::vector<TBitmapPtr> bitmaps = [] {
        auto r = OpenKeen4Graphics();
        std::vector<TBitmapPtr> out;
        auto add = [&](TBitmapPtr b) {
            if (b) out.push_back(std::move(b));
        };
        const TGraphicsLayout& layout = r->Layout();
        for (int i = 0; i < layout.Unmasked.Count; ++i) add(UnmaskedBitmap(*r, i));
        for (int i = 0; i < layout.Masked.Count; ++i) add(MaskedBitmap(*r, i));
        for (int i = 0; i < layout.Sprites.Count; ++i) add(SpriteBitmap(*r, i));
        const TColorTable palette(r->Palette().begin(), r->Palette().end());
        for (int i = 0; i < layout.FontCount; ++i) {
            TMemoryStream chunk;
            chunk.FBuffer = r->Archive().ChunkPrefix(layout.FontStart + i);
            chunk.FSize = static_cast<int32_t>(chunk.FBuffer.size());
            TTxGAFont font;
            (void)font.LoadHeader(TSource(chunk));
            if (auto sheet = font.GetFont()) add(PixmapToMaskedBitmap(*sheet, palette));
        }
        for (uint8_t kind = 0; kind < 6; ++kind) {
            auto t = TilesetBitmap(*r, kind);
            if (t && (kind == Tile16 || kind == Tile16M)) t->RearrangeTiles(16, 16, 18);
            add(t);
        }
        return out;
    }();
    return bitmaps;
}

// The raw image data of every PNG file the export writes.
const std::vector<std::vector<uint8_t>>& ExportedImages() {
    static std::vector<std::vector<uint8_t>> images = [] {
        std::vector<std::vector<uint8_t>> out;
        for (const TBitmapPtr& b : ExportedBitmaps()) out.push_back(RawImage(*b));
        return out;
    }();
    return images;
}

// An uncompressed 8-bit BMP file of the bitmap: file and info headers, 256
// colours, the rows bottom up, each padded to four bytes.
std::vector<uint8_t> BmpFile(const TBitmap& b) {
    const uint32_t w = static_cast<uint32_t>(b.FWidth), h = static_cast<uint32_t>(b.FHeight);
    const uint32_t stride = (w + 3) & ~3u, offset = 14 + 40 + 1024, size = offset + stride * h;
    std::vector<uint8_t> f(size, 0);
    auto u16 = [&](size_t at, uint32_t v) { f[at] = uint8_t(v), f[at + 1] = uint8_t(v >> 8); };
    auto u32 = [&](size_t at, uint32_t v) { u16(at, v & 0xFFFF), u16(at + 2, v >> 16); };
    f[0] = 'B', f[1] = 'M';
    u32(2, size), u32(10, offset), u32(14, 40), u32(18, w), u32(22, h), u16(26, 1), u16(28, 8), u32(34, stride * h);
    u32(46, 256);
    for (size_t i = 0; i < 256 && i < b.FColorTable->size(); ++i) u32(54 + 4 * i, (*b.FColorTable)[i] & 0xFFFFFF);
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(&f[offset + (h - 1 - y) * stride], b.FPixels.data() + size_t{y} * w, w);
    return f;
}

void BM_ExportAll(benchmark::State& state) { TimeKeen4ExportAll(state); }
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same, its CPU time counted over every thread of the process (the
// export's workers as well): the figure set against the yardstick below.
BENCHMARK(BM_ExportAll)->Name("BM_ExportAllProcessCPU")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The other half of the yardstick: creating as many files as the export
// writes, each holding its image's compressed bytes, under a temporary name
// renamed when complete, as the export writes them; one core.
void BM_CreateExportedFiles(benchmark::State& state) {
    const auto& images = ExportedImages();
    std::vector<std::vector<uint8_t>> packed;
    for (const auto& raw : images) {
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        std::vector<uint8_t> p(size);
        compress(p.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
        p.resize(size);
        packed.push_back(std::move(p));
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            TTempDir dir;
            state.ResumeTiming();
            for (size_t i = 0; i < packed.size(); ++i) {
                const std::string name = dir / std::to_string(i);
                if (std::FILE* f = std::fopen((name + ".tmp").c_str(), "wb")) {
                    std::fwrite(packed[i].data(), 1, packed[i].size(), f);
                    std::fclose(f);
                    std::rename((name + ".tmp").c_str(), (name + ".png").c_str());
                }
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_CreateExportedFiles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The yardstick of the export's CPU time: the same pictures written as
// uncompressed 8-bit BMP files, each made from its bitmap and created,
// written and closed, one after another on one thread.
void BM_BmpFilesOfTheExportedImages(benchmark::State& state) {
    const auto& bitmaps = ExportedBitmaps();
    for (auto _ : state) {
        state.PauseTiming();
        {
            TTempDir dir;
            state.ResumeTiming();
            for (size_t i = 0; i < bitmaps.size(); ++i) {
                const std::vector<uint8_t> bmp = BmpFile(*bitmaps[i]);
                if (std::FILE* f = std::fopen((dir / (std::to_string(i) + ".bmp")).c_str(), "wb")) {
                    std::fwrite(bmp.data(), 1, bmp.size(), f);
                    std::fclose(f);
                }
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(bitmaps.size());
}
BENCHMARK(BM_BmpFilesOfTheExportedImages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_CompressExportedImages(benchmark::State& state) {
    const auto& images = ExportedImages();
    std::vector<uint8_t> packed;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& raw : images) {
            uLongf size = compressBound(static_cast<uLong>(raw.size()));
            packed.resize(size);
            compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
            benchmark::DoNotOptimize(packed.data());
            bytes += raw.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["images"] = static_cast<double>(images.size());
}
BENCHMARK(BM_CompressExportedImages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Tilesets16(benchmark::State& state) {
    auto r = OpenKeen4Graphics();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TilesetBitmap(*r, Tile16));
        benchmark::DoNotOptimize(TilesetBitmap(*r, Tile16M));
    }
}
BENCHMARK(BM_Tilesets16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each chunk of both 16x16 kinds Huffman-expanded once.
void BM_ExpandTileChunks16(benchmark::State& state) {
    auto r = OpenKeen4Graphics();
    const TGraphicsInfo& info = *r->Info();
    for (auto _ : state) {
        size_t total = 0;
        for (uint8_t kind : {Tile16, Tile16M}) {
            const int count = kind == Tile16 ? info.Tile16Count : info.Tile16MCount;
            const int start = kind == Tile16 ? info.Tile16Start : info.Tile16MStart;
            for (int i = 0; i < count; ++i)
                total += r->Archive().TileChunk(start + i, TileBytes(r->Kind(), kind)).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ExpandTileChunks16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
