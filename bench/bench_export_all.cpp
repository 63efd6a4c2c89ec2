// quillmap-export all on Keen 4 as shipped, with one worker and with one per
// core, against zlib compress over the raw image data (PNG scanlines: a
// filter byte and the row's indices) of every PNG file it writes, on one
// core.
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

int RunAll(unsigned jobs) {
    NullBuffer none;
    std::ostream out(&none);
    TExportOptions options;
    options.ConfigPath = ConfigFile();
    options.EnterProgramDirectory = false;
    return RunExport({"quillmap-export", "all", DataPath("keen4/GAMEMAPS.CK4"), Work() / "out", "--jobs",
                      std::to_string(jobs)},
                     out, out, options);
}

unsigned Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// The raw image data of every PNG the command writes, read back.
const std::vector<std::vector<uint8_t>>& WrittenImages() {
    static std::vector<std::vector<uint8_t>> images = [] {
        InitImageModule();
        RunAll(1);
        std::vector<std::vector<uint8_t>> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Work() / "out")) {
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

void BM_All(benchmark::State& state) {
    WrittenImages();
    for (auto _ : state) benchmark::DoNotOptimize(RunAll(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_All)->Arg(1)->Arg(Cores())->Unit(benchmark::kMillisecond)->UseRealTime();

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
