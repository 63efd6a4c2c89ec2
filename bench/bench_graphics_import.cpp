// Re-importing all of Keen 4's graphics, with every picture changed in an
// editor's form (true-colour PNG written by libpng), against exporting them:
// the import reads every file of the export, compares it with the archive,
// encodes and codes the changed chunks and writes the new archive.
#include <benchmark/benchmark.h>

#include "graphics/archive_writer.h"
#include "graphics/export_all.h"
#include "graphics/graphics.h"
#include "graphics/graphics_import.h"
#include "image/png_import.h"
#include "libpng_writer.h"
#include "platform/atomic_file.h"
#include "platform/dialogs.h"
#include "keen4_graphics.h"
#include "test_support.h"

namespace {

// One export whose every unmasked picture has one pixel changed, resaved as
// true colour with alpha.
const TTempDir& EditedExport() {
    static TTempDir dir;
    static const bool made = [] {
        auto r = OpenKeen4Graphics();
        if (!ExportAllGraphics(*r, dir.path())) return false;
        for (int i = 0; i < r->Layout().Unmasked.Count; ++i) {
            const std::string path = dir / ("UNMASKED " + std::to_string(i) + ".PNG");
            const TOutcome<TImportedPng> loaded = LoadImportedPng(path);
            if (!loaded) continue;
            const TImportedPng& image = *loaded;
            std::vector<uint32_t> argb(static_cast<size_t>(image.Width) * image.Height);
            for (size_t p = 0; p < argb.size(); ++p) argb[p] = image.ColourAt(p);
            argb[0] = argb[0] == 0xFFFFFFFF ? 0xFF000000 : 0xFFFFFFFF;
            LibpngWriteFile(path, LibpngRgba(image.Width, image.Height, argb));
        }
        return true;
    }();
    (void)made;
    return dir;
}

void BM_ExportAll(benchmark::State& state) { TimeKeen4ExportAll(state); }
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportAllPicturesChanged(benchmark::State& state) {
    auto r = OpenKeen4Graphics();
    const TTempDir& edited = EditedExport();
    const std::vector<uint8_t> graph = ReadFileBytes(DataPath("keen4-files/EGAGRAPH.CK4"));
    size_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            TTempDir out;
            state.ResumeTiming();
            const TGraphicsImport import = CollectGraphicsImport(*r, edited.path(), {}).value();
            TArchiveSource source;
            source.Graph = graph;
            source.Head = r->Archive().Head();
            source.Dict = r->Archive().Dict();
            TRebuiltArchive rebuilt = RebuildArchive(source, import.Chunks).value();
            WriteFileAtomic(out / "EGAGRAPH.CK4", rebuilt.Graph).value();
            WriteFileAtomic(out / "EGAHEAD.CK4", rebuilt.Head).value();
            changed = import.ChangedFiles.size();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["changed"] = static_cast<double>(changed);
}
BENCHMARK(BM_ImportAllPicturesChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
