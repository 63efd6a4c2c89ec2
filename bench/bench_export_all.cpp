// quillmap-export all on Keen 4 as shipped, with one worker and with one per
// core, against zlib compress over the raw image data (PNG scanlines: a
// filter byte and the row's indices) of every PNG file it writes, on one
// core, and against the single commands that write the same files, one
// after another with one worker each. Targets: all cores at most 0.25 of
// one worker; one worker at most 1.1 of the single commands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "export_bench.h"
#include "raw_images.h"

namespace {
int RunAll(unsigned jobs) {
    return RunExportQuietly(
        {"all", DataPath("keen4/GAMEMAPS.CK4"), BenchWork() / "out", "--jobs", std::to_string(jobs)});
}

unsigned Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// The raw image data of every PNG the command writes, read back.
const std::vector<std::vector<uint8_t>>& WrittenImages() {
    static const std::vector<std::vector<uint8_t>> images = [] {
        RunAll(1);
        return RawImagesOfPngFiles(BenchWork() / "out");
    }();
    return images;
}

void BM_All(benchmark::State& state) {
    WrittenImages();
    for (auto _ : state) benchmark::DoNotOptimize(RunAll(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_All)->Arg(1)->Arg(Cores())->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SingleCommandsOneJob(benchmark::State& state) {
    WrittenImages();
    const std::string map = DataPath("keen4/GAMEMAPS.CK4");
    const TTempDir& work = BenchWork();
    for (auto _ : state) {
        for (const char* command : {"levels", "json", "tmx", "audio"})
            benchmark::DoNotOptimize(
                RunExportQuietly({command, map, work / (std::string("single/") + command), "--jobs", "1"}));
        benchmark::DoNotOptimize(RunExportQuietly({"graphics", map, work / "single/graphics"}));
        benchmark::DoNotOptimize(RunExportQuietly({"info", map, "--json"}));
    }
}
BENCHMARK(BM_SingleCommandsOneJob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibCompressOfWrittenImages(benchmark::State& state) { TimeCompressEach(state, WrittenImages()); }
BENCHMARK(BM_ZlibCompressOfWrittenImages)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
