// quillmap-export import of all 20 levels of Keen 4 as shipped from their
// Tiled maps, each level changed by one tile so that every level is read,
// compared and re-encoded, against the tmx export of the same levels. Both
// on one worker.
#include <benchmark/benchmark.h>

#include "export_bench.h"

namespace {
int Run(std::vector<std::string> args) { return RunExportQuietly(std::move(args)); }

const std::string& Map() {
    static const std::string map = DataPath("keen4/GAMEMAPS.CK4");
    return map;
}

// The Tiled maps of every level, each with its first background cell changed.
const std::string& EditedMaps() {
    static const std::string dir = [] {
        const std::string d = BenchWork() / "edited";
        Run({"tmx", Map(), d, "--jobs", "1"});
        for (int level = 0; level < 20; ++level) {
            const std::string path = d + "/Level " + std::to_string(level) + ".tmx";
            std::string text = ReadFileText(path);
            const size_t data = text.find("<data encoding=\"csv\">\n") + 22;
            text.replace(data, text.find(',', data) - data, "3");
            WriteFileBytes(path, {text.begin(), text.end()});
        }
        return d;
    }();
    return dir;
}

void BM_ExportTmx(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Run({"tmx", Map(), BenchWork() / "tmx", "--jobs", "1"}));
}
BENCHMARK(BM_ExportTmx)->Unit(benchmark::kMillisecond);

void BM_ImportTmx(benchmark::State& state) {
    const std::string& in = EditedMaps();
    for (auto _ : state) benchmark::DoNotOptimize(Run({"import", Map(), in, BenchWork() / "imported"}));
}
BENCHMARK(BM_ImportTmx)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
