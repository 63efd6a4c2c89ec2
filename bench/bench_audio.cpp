// Export of all of Keen 4's audio (every chunk's BIN file, the WAV renderings
// of its sounds and songs, the IMF files) against the OPL emulator alone
// rendering as many samples as those WAV files hold, from the same register
// writes. Target: at most twice the emulator's time. Both emulators are
// measured alone, for the choice of the default.
//
// The audio command on Wolfenstein 3-D with one worker and with one per
// core, against the export of its longest song alone (BIN, IMF and WAV
// files). Targets: all cores at most 0.3 of one worker, and at most 1.2
// times the longest song.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "audio/audio_export.h"
#include "audio/audio_files.h"
#include "audio/music.h"
#include "audio/opl.h"
#include "audio/sounds.h"
#include "../tests/audio/shipped_layout.h"
#include "export_bench.h"
#include "test_support.h"

namespace {

const TAudioArchive& Keen4() {
    static const TAudioArchive archive =
        LoadAudioArchive(FindAudioFiles(DataPath("keen4-files") + "/", ".CK4")).value();
    return archive;
}

// What the export asks of the emulator, chunk by chunk: the register writes
// of each AdLib sound and song with the samples rendered after each, and the
// PC speaker sounds' samples (rendered from a silent chip here), so that the
// emulator alone renders as many samples as the export's WAV files hold.
struct TStep {
    std::vector<std::pair<uint8_t, uint8_t>> Writes;
    size_t Samples = 0;
};
using TScript = std::vector<std::vector<TStep>>;  // one list of steps per chunk, each on a fresh chip

const TScript& EmulatorScript() {
    static const TScript script = [] {
        const TAudioArchive& a = Keen4();
        const std::optional<TAudioLayout> layout = ShippedLayout(a.ChunkCount());
        TScript out;
        for (int32_t c = 0; c < a.ChunkCount(); ++c) {
            auto bytes = a.Expand(c);
            if (!bytes || bytes->empty()) continue;
            std::vector<TStep> steps;
            switch (ChunkKind(layout, c)) {
                case TAudioKind::PcSpeaker: steps.push_back({{}, ParsePcSound(*bytes)->Steps.size() * 315}); break;
                case TAudioKind::AdLib: {
                    const TAdLibSound sound = *ParseAdLibSound(*bytes);
                    TStep setup{{{0x01, 0x20}, {0xC0, 0}}, 0};
                    const uint8_t regs[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
                    for (int r = 0; r < 5; ++r) {
                        setup.Writes.push_back({regs[r], sound.Instrument[size_t(2 * r)]});
                        setup.Writes.push_back({uint8_t(regs[r] + 3), sound.Instrument[size_t(2 * r + 1)]});
                    }
                    steps.push_back(setup);
                    for (uint8_t note : sound.Steps)
                        steps.push_back({note ? std::vector<std::pair<uint8_t, uint8_t>>{{0xA0, note}, {0xB0, 0x30}}
                                              : std::vector<std::pair<uint8_t, uint8_t>>{{0xB0, 0}},
                                         315});
                    break;
                }
                case TAudioKind::Music: {
                    const TMusic music = *ParseMusic(*bytes, 560);
                    TStep step{{{0x01, 0x20}}, 0};
                    uint64_t ticks = 0, at = 0;
                    for (const TOplEvent& e : music.Events) {
                        step.Writes.push_back({e.Reg, e.Value});
                        if (!e.Delay) continue;
                        ticks += e.Delay;
                        const uint64_t until = ticks * 44100 / 560;
                        step.Samples = until - at;
                        at = until;
                        steps.push_back(std::move(step));
                        step = {};
                    }
                    break;
                }
                default: break;
            }
            if (!steps.empty()) out.push_back(std::move(steps));
        }
        return out;
    }();
    return script;
}

size_t RenderedSamples() {
    size_t n = 0;
    for (const auto& chunk : EmulatorScript())
        for (const TStep& step : chunk) n += step.Samples;
    return n;
}

void BM_ExportKeen4Audio(benchmark::State& state) {
    const TAudioArchive& a = Keen4();
    const std::optional<TAudioLayout> layout = ShippedLayout(a.ChunkCount());
    TTempDir dir;
    for (auto _ : state) {
        TWriteReport report;
        auto messages = ExportAudio(a, layout, dir.path() + "/", report);
        benchmark::DoNotOptimize(messages);
        if (!report.Ok()) state.SkipWithError("files not written");
    }
    state.counters["samples"] = static_cast<double>(RenderedSamples());
}
BENCHMARK(BM_ExportKeen4Audio)->Unit(benchmark::kMillisecond);

void EmulatorAlone(benchmark::State& state, TOplEmulator emulator) {
    const TScript& script = EmulatorScript();
    std::vector<int16_t> buffer;
    for (auto _ : state) {
        for (const auto& chunk : script) {
            TOpl opl(kAudioRenderHz, emulator);
            for (const TStep& step : chunk) {
                for (const auto& [reg, value] : step.Writes) opl.Write(reg, value);
                buffer.resize(step.Samples);
                opl.Render(buffer);
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["samples"] = static_cast<double>(RenderedSamples());
}

void BM_DosBoxEmulatorAlone(benchmark::State& state) { EmulatorAlone(state, TOplEmulator::DosBox); }
BENCHMARK(BM_DosBoxEmulatorAlone)->Unit(benchmark::kMillisecond);
void BM_NukedEmulatorAlone(benchmark::State& state) { EmulatorAlone(state, TOplEmulator::Nuked); }
BENCHMARK(BM_NukedEmulatorAlone)->Unit(benchmark::kMillisecond);

void BM_AudioWolf3D(benchmark::State& state) {
    const std::string jobs = std::to_string(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RunExportQuietly({"audio", DataPath("wolf3d/GAMEMAPS.WL1"), BenchWork() / "wolf3d", "--jobs", jobs}));
}
BENCHMARK(BM_AudioWolf3D)
    ->Arg(1)
    ->Arg(std::max(1u, std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LongestWolf3DSongAlone(benchmark::State& state) {
    const TAudioArchive archive = LoadAudioArchive(FindAudioFiles(DataPath("wolf3d") + "/", ".WL1")).value();
    const std::optional<TAudioLayout> layout = ShippedLayout(archive.ChunkCount());
    int32_t longest = 0;
    for (int32_t c = 0; c < archive.ChunkCount(); ++c)
        if (AudioChunkWork(archive, layout, c) > AudioChunkWork(archive, layout, longest)) longest = c;
    TTempDir dir;
    for (auto _ : state) {
        TWriteReport report;
        benchmark::DoNotOptimize(ExportAudioChunk(archive, layout, longest, dir.path() + "/", report));
    }
    state.counters["chunk"] = longest;
}
BENCHMARK(BM_LongestWolf3DSongAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
