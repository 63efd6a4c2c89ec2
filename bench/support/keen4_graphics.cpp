#include "keen4_graphics.h"

#include "platform/dialogs.h"
#include "test_support.h"

std::shared_ptr<TEGAGraphReader> OpenKeen4Graphics() {
    static std::shared_ptr<TEGAGraphReader> reader = [] {
        auto r = std::make_shared<TEGAGraphReader>();
        r->head = LoadEGAHead(Source(DataPath("keen4-files/EGAHEAD.CK4")), 0);
        r->dict = LoadHuffTree(Source(DataPath("keen4-files/EGADICT.CK4"))).value();
        r->info = LoadGraphicsInfo(Source(DataPath("keen4-files/GFXINFOE.CK4")));
        r->in = FileStream::Open(DataPath("keen4-files/EGAGRAPH.CK4"), OpenMode::Read);
        LogCapture log;
        r->Init(0, 1, 2);
        return r;
    }();
    return reader;
}

void TimeKeen4ExportAll(benchmark::State& state) {
    auto r = OpenKeen4Graphics();
    SetDialogService(std::make_shared<RecordingDialogs>());
    for (auto _ : state) {
        state.PauseTiming();
        {
            TempDir dir;
            state.ResumeTiming();
            benchmark::DoNotOptimize(r->ExportAll(dir.path()));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
