// Export of all graphics of Keen 4 against zlib compression of the image
// data it writes, and the 16x16 tilesets against the Huffman expansion of
// their chunks alone.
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

// The raw image data of every PNG file the export writes.
const std::vector<std::vector<uint8_t>>& ExportedImages() {
    static std::vector<std::vector<uint8_t>> images = [] {
        auto r = OpenKeen4Graphics();
        std::vector<std::vector<uint8_t>> out;
        auto add = [&](const TBitmapPtr& b) {
            if (b) out.push_back(RawImage(*b));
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
            TxGAFont font;
            (void)font.LoadHeader(Source(chunk));
            if (auto sheet = font.GetFont()) add(PixmapToMaskedBitmap(*sheet, palette));
        }
        for (uint8_t kind = 0; kind < 6; ++kind) {
            auto t = TilesetBitmap(*r, kind);
            if (t && (kind == Tile16 || kind == Tile16M)) t->RearrangeTiles(16, 16, 18);
            add(t);
        }
        return out;
    }();
    return images;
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
            TempDir dir;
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
            for (int i = 0; i < count; ++i) total += r->Archive().TileChunk(start + i, TileBytes(r->Kind(), kind)).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ExpandTileChunks16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
