// Trying the candidates the scan reports for Keen 4's executable (two
// dictionaries, one graphics header, one map header, the layout detection of
// the working pair) next to the reader's Init on the same archive with the
// configured layout, as start-up runs it.
#include <benchmark/benchmark.h>

#include "candidates/working_set.h"
#include "config/log.h"
#include "exe/lzexe.h"
#include "graphics/layout_detection.h"
#include "maps/huffman.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

struct Keen4 {
    std::vector<uint8_t> exe, archive = ReadFileBytes(DataPath("keen4/EGAGRAPH.CK4")),
                              maps = ReadFileBytes(DataPath("keen4/GAMEMAPS.CK4"));
    Keen4() {
        StreamPtr s = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
        exe.resize(static_cast<size_t>(s->Size()));
        s->Seek(0);
        s->Read(exe.data(), s->Size());
        LogRestartForTests("/dev/null");
    }
};

const Keen4& Game() {
    static Keen4 k;
    return k;
}

void BM_ValidateKeen4Candidates(benchmark::State& state) {
    const Keen4& k = Game();
    ScanInputs in;
    in.Exe = k.exe;
    in.Archive = k.archive;
    in.MapFile = k.maps;
    in.Candidates.GraphHeads = {{147072, 14256, 3}};
    in.Candidates.Mapheads = {161328};
    in.Candidates.Dictionaries = {230134, 231158};
    in.Layout = VideoLayout::EGA;
    for (auto _ : state) benchmark::DoNotOptimize(FindWorkingSet(in).Game.has_value());
}
BENCHMARK(BM_ValidateKeen4Candidates)->Unit(benchmark::kMillisecond);

// Init with the layout of the shipped configuration, from the header and
// dictionary that the executable holds.
void BM_InitKeen4Configured(benchmark::State& state) {
    const Keen4& k = Game();
    auto head = std::make_shared<TEGAHEAD>();
    auto bytesAt = [&](int64_t pos, int64_t size) {
        auto m = CreateMemoryStream(static_cast<int32_t>(size));
        m->Write(k.exe.data() + pos, size);
        m->Seek(0);
        return m;
    };
    head = LoadEGAHead(Source(*bytesAt(147072, 14256)), kEgaHeadThreeBytes);
    THuffTreePtr dict = LoadHuffTree(Source(*bytesAt(231158, 1024))).value();
    const TGraphArchive archive(head, dict,
                                ReadArchiveBytes(Source(DataPath("keen4/EGAGRAPH.CK4")), "EGAGRAPH.CK4").value());
    for (auto _ : state) {
        TGraphicsInfo info;
        const uint16_t tiles[12] = {104, 20, 1296, 2916, 0, 0, 521, 522, 523, 1819, 4735, 4735};
        for (size_t i = 0; i < 12; ++i) info.*GraphicsInfoFields()[i] = tiles[i];
        benchmark::DoNotOptimize(DetectLayout(archive, VideoKindOf(VideoLayout::EGA), &info, {}).usable);
    }
}
BENCHMARK(BM_InitKeen4Configured)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
