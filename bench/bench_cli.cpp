// quillmap-export on Keen 4 as shipped: `levels` and `graphics` with one
// worker and with one per core, against zlib compress over the raw image
// data (PNG scanlines: a filter byte and the row's indices) of every PNG
// file the two commands write, on one core.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <thread>

#include "cli/export_commands.h"
#include "config/log.h"
#include "image/bitmap.h"
#include "image/image_module.h"
#include "test_support.h"

namespace {
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

std::string ConfigFile() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "Quillmap.INI").string();
}

const TempDir& Work() {
    static TempDir dir;
    static bool logged = [] {
        LogRestartForTests(dir / "log.txt");
        return true;
    }();
    (void)logged;
    return dir;
}

int Run(const std::string& command, unsigned jobs) {
    NullBuffer none;
    std::ostream out(&none);
    TExportOptions options;
    options.ConfigPath = ConfigFile();
    options.EnterProgramDirectory = false;
    std::vector<std::string> args{"quillmap-export", command, DataPath("keen4/GAMEMAPS.CK4"), Work() / command};
    if (command == "levels") args.insert(args.end(), {"--jobs", std::to_string(jobs)});
    return RunExport(args, out, out, options);
}

// The raw image data of every PNG the two commands write, read back.
const std::vector<std::vector<uint8_t>>& WrittenImages() {
    static std::vector<std::vector<uint8_t>> images = [] {
        InitImageModule();
        Run("levels", 1);
        Run("graphics", 1);
        std::vector<std::vector<uint8_t>> out;
        for (const char* dir : {"levels", "graphics"})
            for (const auto& e : std::filesystem::directory_iterator(Work() / dir)) {
                const std::string ext = e.path().extension().string();
                if (ext != ".png" && ext != ".PNG") continue;
                TBitmapPtr b = LoadBitmapURL(Source(e.path().string()));
                if (!b) continue;
                std::vector<uint8_t> raw;
                for (int y = 0; y < b->fHeight; ++y) {
                    raw.push_back(0);
                    raw.insert(raw.end(), b->fPixels.begin() + int64_t{y} * b->fWidth,
                               b->fPixels.begin() + int64_t{y + 1} * b->fWidth);
                }
                out.push_back(std::move(raw));
            }
        return out;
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
BENCHMARK(BM_LevelsAndGraphics)->Arg(1)->Arg(std::max(1u, std::thread::hardware_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Levels(benchmark::State& state) {
    WrittenImages();
    for (auto _ : state) benchmark::DoNotOptimize(Run("levels", static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_Levels)->Arg(1)->Arg(std::max(1u, std::thread::hardware_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Graphics(benchmark::State& state) {
    WrittenImages();
    for (auto _ : state) benchmark::DoNotOptimize(Run("graphics", 0));
}
BENCHMARK(BM_Graphics)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibCompressOfWrittenImages(benchmark::State& state) {
    const auto& images = WrittenImages();
    int64_t bytes = 0;
    for (const auto& raw : images) bytes += static_cast<int64_t>(raw.size());
    std::vector<uint8_t> packed;
    for (auto _ : state) {
        for (const auto& raw : images) {
            uLongf size = compressBound(raw.size());
            packed.resize(size);
            compress(packed.data(), &size, raw.data(), raw.size());
            benchmark::DoNotOptimize(packed.data());
        }
    }
    state.counters["images"] = static_cast<double>(images.size());
    state.counters["raw_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ZlibCompressOfWrittenImages)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
