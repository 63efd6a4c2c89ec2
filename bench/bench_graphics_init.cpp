// Layout detection on Keen 4's archive, with and without its GFXINFOE, next
// to the cost of Huffman-expanding every chunk of the archive once.
#include <benchmark/benchmark.h>

#include "config/log.h"
#include "graphics/chunk_survey.h"
#include "graphics/layout_detection.h"
#include "maps/huffman.h"
#include "streams/byte_reader.h"
#include "test_support.h"

namespace {

// One load serves all the benchmarks of this binary, so no file reading falls inside a timed loop.
struct TKeen4Files {
    TEGAHEADPtr Head = LoadEGAHead(DataPath("keen4-files/EGAHEAD.CK4"), 0);
    THuffTreePtr Dict = LoadHuffTree(DataPath("keen4-files/EGADICT.CK4")).value();
    TGraphicsInfoPtr Info = LoadGraphicsInfo(DataPath("keen4-files/GFXINFOE.CK4")).value();
    std::vector<uint8_t> Graph = ReadFileBytes(DataPath("keen4-files/EGAGRAPH.CK4"));
};

// The files load on the first call only, while the log is sent to /dev/null again on each call.
// Both callers fetch the reference before their loop starts.
const TKeen4Files& Files() {
    static TKeen4Files files;
    LogRestartForTests("/dev/null");
    return files;
}

// Every chunk expanded once from memory: tiles by their kind's size, every
// other chunk by the length it states (bounded by its coded bits).
void BM_ExpandEveryChunk(benchmark::State& state) {
    const TKeen4Files& f = Files();
    const TGraphicsInfo& g = *f.Info;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        size_t total = 0;
        for (int32_t c = 0; c + 1 < f.Head->EntryCount; ++c) {
            int32_t offset = f.Head->Offsets[static_cast<size_t>(c)], stored = f.Head->Sizes[static_cast<size_t>(c)];
            // Both values are signed: a negative offset would point before the buffer, and a
            // negative size would turn into a huge span length.
            if (offset < 0 || stored <= 0) continue;
            std::span<const uint8_t> coded(f.Graph.data() + offset, static_cast<size_t>(stored));
            size_t length;
            // All 8 x 8 tiles of a kind share one chunk, so the length grows with the count: 100
            // unmasked tiles give 3200 bytes. The 16 x 16 tiles below have a chunk each and a
            // fixed length.
            if (c == g.Tile8Start) length = 32u * g.Tile8Count;
            else if (c == g.Tile8MStart) length = 40u * g.Tile8MCount;
            else if (c >= g.Tile16Start && c < g.Tile16MStart) length = 128;
            else if (c >= g.Tile16MStart && c < g.Tile16MStart + g.Tile16MCount) length = 160;
            else {
                // A Huffman code takes at least one bit per byte, so 100 stored bytes expand to
                // 800 at most. The limit keeps a wrong length word from forcing a huge resize.
                length = std::min<size_t>(TByteReader(coded).u32le(), static_cast<size_t>(stored) * 8);
                coded = coded.subspan(4);
            }
            out.resize(length);
            total += HuffExpand(coded, out, *f.Dict);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ExpandEveryChunk)->Unit(benchmark::kMillisecond);

void RunInit(benchmark::State& state, bool withInfo, bool survey) {
    const TKeen4Files& f = Files();
    // Copying the archive bytes into shared ownership happens once, before the timing.
    const TGraphArchive archive(f.Head, f.Dict, std::make_shared<const std::vector<uint8_t>>(f.Graph));
    const TVideoKind& ega = VideoKindOf(TVideoLayout::EGA);
    for (auto _ : state) {
        const TGraphicsInfo* info = withInfo ? f.Info.get() : nullptr;
        TDetectedLayout d;
        if (survey) {
            d = DetectLayout(archive, ega, info, {});
        } else {
            // Built anew in each pass, so nothing it holds carries over to the next one.
            TArchiveChunkQuestions direct(archive);
            d = DetectLayoutWith(archive, ega, info, {}, direct);
        }
        // The sprite count is checked too, so that a quick but wrong detection is reported as an
        // error and not as a good time.
        if (!d.Usable || d.Layout.Sprites.Count != 397) state.SkipWithError("layout not found");
    }
}
void BM_InitWithGfxInfo(benchmark::State& state) { RunInit(state, true, true); }
void BM_InitWithoutGfxInfo(benchmark::State& state) { RunInit(state, false, true); }
// The same detection asking the archive for every answer (one decode each).
void BM_InitWithoutGfxInfoNoSurvey(benchmark::State& state) { RunInit(state, false, false); }
BENCHMARK(BM_InitWithGfxInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitWithoutGfxInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitWithoutGfxInfoNoSurvey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
