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

struct TKeen4 {
    std::vector<uint8_t> Exe, Archive = ReadFileBytes(DataPath("keen4/EGAGRAPH.CK4")),
                              Maps = ReadFileBytes(DataPath("keen4/GAMEMAPS.CK4"));
    TKeen4() {
        TStreamPtr s = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
        Exe.resize(static_cast<size_t>(s->Size()));
        s->Seek(0);
        s->Read(Exe.data(), s->Size());
        LogRestartForTests("/dev/null");
    }
};

const TKeen4& Game() {
    static TKeen4 k;
    return k;
}

void BM_ValidateKeen4Candidates(benchmark::State& state) {
    const TKeen4& k = Game();
    TScanInputs in;
    in.Exe = k.Exe;
    in.Archive = k.Archive;
    in.MapFile = k.Maps;
    in.Candidates.GraphHeads = {{147072, 14256, 3}};
    in.Candidates.Mapheads = {161328};
    in.Candidates.Dictionaries = {230134, 231158};
    in.Layout = TVideoLayout::EGA;
    for (auto _ : state) benchmark::DoNotOptimize(FindWorkingSet(in).Game.has_value());
}
BENCHMARK(BM_ValidateKeen4Candidates)->Unit(benchmark::kMillisecond);

// Init with the layout of the shipped configuration, from the header and
// dictionary that the executable holds.
void BM_InitKeen4Configured(benchmark::State& state) {
    const TKeen4& k = Game();
    auto head = std::make_shared<TEGAHEAD>();
    auto bytesAt = [&](int64_t pos, int64_t size) {
        auto m = CreateMemoryStream(static_cast<int32_t>(size));
        m->Write(k.Exe.data() + pos, size);
        m->Seek(0);
        return m;
    };
    head = LoadEGAHead(TSource(*bytesAt(147072, 14256)), kEgaHeadThreeBytes);
    THuffTreePtr dict = LoadHuffTree(TSource(*bytesAt(231158, 1024))).value();
    const TGraphArchive archive(head, dict,
                                ReadArchiveBytes(TSource(DataPath("keen4/EGAGRAPH.CK4")), "EGAGRAPH.CK4").value());
    for (auto _ : state) {
        TGraphicsInfo info;
        const uint16_t tiles[12] = {104, 20, 1296, 2916, 0, 0, 521, 522, 523, 1819, 4735, 4735};
        for (size_t i = 0; i < 12; ++i) info.*GraphicsInfoFields()[i] = tiles[i];
        benchmark::DoNotOptimize(DetectLayout(archive, VideoKindOf(TVideoLayout::EGA), &info, {}).Usable);
    }
}
BENCHMARK(BM_InitKeen4Configured)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
