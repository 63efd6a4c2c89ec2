// The viewer on Keen 4 as shipped, each against its yardstick in the same run:
// - start-up to the first frame (unpacking the executable, the reader's Init,
//   both tilesets, the sprites) against unpacking KEEN4E.EXE plus expanding
//   every chunk of EGAGRAPH.CK4 once;
// - F3 on the largest level against zlib's compress over the raw image rows
//   that the PNG file holds.
// Run from a Release build.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/level_grab.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "scene/level_layers.h"
#include "config/log.h"
#include "exe/lzexe.h"
#include "graphics/egahead.h"
#include "graphics/graphics_info.h"
#include "image/image_module.h"
#include "maps/huffman.h"
#include "maps/level.h"
#include "platform/script.h"
#include "resources/embedded_images.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
const std::string kData = QUILLMAP_DATA_DIR;

std::string ConfigPath() {
    // The shipped configuration beside the sources of this benchmark.
    const fs::path here = fs::path(__FILE__).parent_path().parent_path() / "data" / "Quillmap.INI";
    return here.string();
}

// A scratch current directory for the log and the level images.
struct TScratch {
    fs::path Dir;
    TScratch() {
        RegisterEmbeddedImages();
        InitImageModule();
        char name[] = "/tmp/bench_viewer.XXXXXX";
        Dir = mkdtemp(name) ? name : fs::temp_directory_path();
        LogRestartForTests((Dir / "log.txt").string());
        fs::current_path(Dir);
    }
    ~TScratch() {
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path(), ignored);
        fs::remove_all(Dir, ignored);
    }
};
TScratch& Work() {
    static TScratch s;
    return s;
}

// Start-up and the viewer until its first frame is shown (the script then
// ends, which closes the window).
void RunToFirstFrame(TViewerState& state) {
    TScriptPlatform::Install(
        std::make_shared<TScriptPlatform>(ParseScript("answer ok\n").value(), [](const std::string&) {}));
    if (RunStartup({"quillmap", kData + "/keen4/GAMEMAPS.CK4"}, state, ConfigPath())) RunViewer(state);
    TScriptPlatform::Uninstall();
}

void BM_StartupToFirstFrame(benchmark::State& st) {
    Work();
    for (auto _ : st) {
        auto state = std::make_unique<TViewerState>();
        RunToFirstFrame(*state);
        benchmark::DoNotOptimize(state->TileImage);
        // Releasing the images at the end of the run is not start-up.
        st.PauseTiming();
        state.reset();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// The yardstick: unpack the executable, then expand every chunk of the archive.
void BM_UnpackAndExpandAllChunks(benchmark::State& st) {
    const std::vector<uint8_t> exe = ReadFileBytes(kData + "/keen4/KEEN4E.EXE");
    const std::vector<uint8_t> archive = ReadFileBytes(kData + "/keen4/EGAGRAPH.CK4");
    THuffTreePtr dict = LoadHuffTree(TSource(kData + "/keen4-files/EGADICT.CK4")).value();
    TEGAHEADPtr head = LoadEGAHead(TSource(kData + "/keen4-files/EGAHEAD.CK4"), 2);
    TGraphicsInfoPtr info = LoadGraphicsInfo(TSource(kData + "/keen4-files/GFXINFOE.CK4")).value();
    if (!dict || !head || !info) {
        st.SkipWithError("Keen 4 header files missing");
        return;
    }
    // Expanded size of each tile chunk; 0 for the explicit-length chunks.
    std::vector<int32_t> tileSize(head->Offsets.size(), 0);
    auto mark = [&](int32_t start, int32_t count, int32_t size) {
        for (int32_t i = start; i < start + count && i < static_cast<int32_t>(tileSize.size()); ++i) tileSize[i] = size;
    };
    if (info->Tile8Count) mark(info->Tile8Start, 1, 32 * info->Tile8Count);
    if (info->Tile8MCount) mark(info->Tile8MStart, 1, 40 * info->Tile8MCount);
    mark(info->Tile16Start, info->Tile16Count, 128);
    mark(info->Tile16MStart, info->Tile16MCount, 160);
    std::vector<uint8_t> out(1 << 20);
    for (auto _ : st) {
        TMemoryStream src;
        src.FBuffer = exe;
        src.FSize = static_cast<int32_t>(exe.size());
        auto dest = CreateMemoryStream(kUnpackCapacity);
        static_cast<void>(UnpackLZEXE(TSource(src), TSource(dest)));
        size_t produced = 0;
        for (size_t i = 0; i < head->Offsets.size(); ++i) {
            const int64_t at = head->Offsets[i], size = head->Sizes[i];
            if (at < 0 || size <= 0 || at + size > static_cast<int64_t>(archive.size())) continue;
            std::span<const uint8_t> chunk(archive.data() + at, static_cast<size_t>(size));
            int64_t want = tileSize[i];
            if (want == 0) {
                if (size < 4) continue;
                want = chunk[0] | chunk[1] << 8 | chunk[2] << 16 | int64_t{chunk[3]} << 24;
                chunk = chunk.subspan(4);
            }
            if (want <= 0 || want > static_cast<int64_t>(out.size())) continue;
            produced += HuffExpand(chunk, std::span<uint8_t>(out.data(), static_cast<size_t>(want)), *dict);
        }
        benchmark::DoNotOptimize(produced);
    }
}
BENCHMARK(BM_UnpackAndExpandAllChunks)->Unit(benchmark::kMillisecond);

// The viewer state on the largest level of Keen 4.
TViewerState& LargestLevel() {
    static TViewerState state = [] {
        Work();
        TViewerState s;
        RunToFirstFrame(s);
        int32_t best = -1, bestCells = -1;
        for (int32_t n = 0; n < kLevelSlots; ++n) {
            if (s.Game.Maphead->LevelOffsets[n] <= 0) continue;
            s.LevelNumber = n;
            LoadLevel(s);
            const int32_t cells = s.CurrentLevel ? s.CurrentLevel->Width * s.CurrentLevel->Height : 0;
            if (cells > bestCells) best = n, bestCells = cells;
        }
        s.LevelNumber = best;
        LoadLevel(s);
        return s;
    }();
    return state;
}

void BM_F3OnLargestLevel(benchmark::State& st) {
    TViewerState& state = LargestLevel();
    TScriptPlatform::Install(std::make_shared<TScriptPlatform>(ParseScript("").value(), [](const std::string&) {}));
    Video().Open(state.ScreenWidth, state.ScreenHeight, 0, 0);
    for (auto _ : st) GrabLevel(state, true);
    TScriptPlatform::Uninstall();
    st.counters["width"] = state.CurrentLevel->Width;
    st.counters["height"] = state.CurrentLevel->Height;
}
BENCHMARK(BM_F3OnLargestLevel)->Unit(benchmark::kMillisecond);

// The yardstick: compress over the raw rows (a filter byte and the pixels).
void BM_CompressRawLevelImage(benchmark::State& st) {
    TViewerState& state = LargestLevel();
    TLevelLayers layers = BuildLevelLayers(state.Game, state.Graphics, state.CurrentLevel.get());
    TBitmap& image = *layers.Layers[0];
    // The composed image that F3 writes.
    for (int layer : {1, 4})
        image.Paste(layers.Layers[layer], 0, 0, image.FWidth, image.FHeight, 0, 0, layers.Transparent);
    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < image.FHeight; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), image.FPixels.begin() + static_cast<ptrdiff_t>(y) * image.FWidth,
                   image.FPixels.begin() + static_cast<ptrdiff_t>(y + 1) * image.FWidth);
    }
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
    for (auto _ : st) {
        uLongf n = static_cast<uLongf>(packed.size());
        compress(packed.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CompressRawLevelImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
