// levels: every chosen level as the viewer's F3 picture (with --markers the
// objects' icons and markers' labels on it too), or with --layers as its F2
// images of each layer.
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "scene/level_layers.h"

void WriteLevelImages(const TBatchRun& run, const TDecodedLevel& level, TWriteReport& report) {
    const bool layers = run.Line.Layers;
    const LevelImages images = layers             ? LevelImages::Layers
                               : run.Line.Markers ? LevelImages::ComposedWithMarkers
                                                  : LevelImages::Composed;
    const TStatus saved =
        SaveLevelImages(run.Game, run.Graphics, level.Map.get(), level.Number, images, run.Dir, report);
    if (!saved) {
        const std::string first = layers ? LevelPlaneFileName(level.Number, 0) : LevelFileName(level.Number);
        report.Add(FileWriteFailure(run.Dir + first, saved.error()));
    }
}

int RunLevelsCommand(TBatchRun& run) {
    TDecodedLevels decoded = DecodeLevels(run);
    bool failed = !decoded.LeftOut.empty();
    const std::vector<TDecodedLevel> levels = std::move(decoded.Levels);
    auto write = [&](const TDecodedLevel& l, TWriteReport& report) { WriteLevelImages(run, l, report); };
    if (!WriteLevels(run, levels, write)) failed = true;
    return failed ? 1 : 0;
}
