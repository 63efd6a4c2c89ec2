/*
 * Detects the layout of Keen 4's graphics once and hands the same opened archive to every caller.
 * The export timing builds on it: the archive is opened before the loop, so only ExportAllGraphics
 * is measured.
 */
#include "keen4_graphics.h"

#include "graphics/export_all.h"
#include "graphics/layout_detection.h"
#include "platform/dialogs.h"
#include "test_support.h"

TGraphicsPtr OpenKeen4Graphics() {
    static TGraphicsPtr graphics = [] {
        const TGraphArchive archive(
            LoadEGAHead(TSource(DataPath("keen4-files/EGAHEAD.CK4")), 0),
            LoadHuffTree(TSource(DataPath("keen4-files/EGADICT.CK4"))).value(),
            ReadArchiveBytes(TSource(DataPath("keen4-files/EGAGRAPH.CK4")), "EGAGRAPH.CK4").value());
        const TGraphicsInfoPtr info = LoadGraphicsInfo(TSource(DataPath("keen4-files/GFXINFOE.CK4"))).value();
        const TVideoKind& ega = VideoKindOf(TVideoLayout::EGA);
        TLogCapture log;
        TDetectedLayout d = DetectLayout(archive, ega, info.get(), {});
        return std::make_shared<const TGraphics>(archive, std::move(d.Layout), ega, ega.DefaultPalette());
    }();
    return graphics;
}

void TimeKeen4ExportAll(benchmark::State& state) {
    auto r = OpenKeen4Graphics();
    SetDialogService(std::make_shared<TRecordingDialogs>());
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block ends the directory's lifetime while the clock is stopped. Without it
            // the destructor would run after the last ResumeTiming, and deleting the exported
            // files would be timed.
            TTempDir dir;
            state.ResumeTiming();
            benchmark::DoNotOptimize(ExportAllGraphics(*r, dir.path()));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
