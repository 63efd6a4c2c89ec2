// quillmap-export on Keen 4 as shipped: `levels` and `graphics` with one
// worker and with one per core, against zlib compress over the raw image
// data (PNG scanlines: a filter byte and the row's indices) of every PNG
// file the two commands write, on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "export_bench.h"
#include "raw_images.h"

namespace {
int Run(const std::string& command, unsigned jobs) {
    std::vector<std::string> args{command, DataPath("keen4/GAMEMAPS.CK4"), BenchWork() / command};
    if (command == "levels") args.insert(args.end(), {"--jobs", std::to_string(jobs)});
    return RunExportQuietly(args);
}

// The raw image data of every PNG the two commands write, read back.
const std::vector<std::vector<uint8_t>>& WrittenImages() {
    static const std::vector<std::vector<uint8_t>> images = [] {
        Run("levels", 1);
        Run("graphics", 1);
        std::vector<std::vector<uint8_t>> all = RawImagesOfPngFiles(BenchWork() / "levels");
        for (auto& raw : RawImagesOfPngFiles(BenchWork() / "graphics")) all.push_back(std::move(raw));
        return all;
    }();
    return images;
}

void BM_LevelsAndGraphics(benchmark::State& state) {
    WrittenImages();
    const unsigned jobs = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Run("levels", jobs));
        benchmark::DoNotOptimize(Run("graphics", jobs));
    }
}
BENCHMARK(BM_LevelsAndGraphics)
    ->Arg(1)
    ->Arg(std::max(1u, std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Levels(benchmark::State& state) {
    WrittenImages();
    for (auto _ : state) benchmark::DoNotOptimize(Run("levels", static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_Levels)
    ->Arg(1)
    ->Arg(std::max(1u, std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Graphics(benchmark::State& state) {
    WrittenImages();
    for (auto _ : state) benchmark::DoNotOptimize(Run("graphics", 0));
}
BENCHMARK(BM_Graphics)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibCompressOfWrittenImages(benchmark::State& state) { TimeCompressEach(state, WrittenImages()); }
BENCHMARK(BM_ZlibCompressOfWrittenImages)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
