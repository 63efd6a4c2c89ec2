// levels: every chosen level as the viewer's F3 picture, or with --layers
// as its F2 images of each layer.
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "platform/fs.h"
#include "scene/level_layers.h"

namespace {
bool WriteLevelImages(const TBatchRun& run, const TDecodedLevel& level) {
    const bool layers = run.Line.layers;
    TLevelLayers grab = BuildLevelLayers(run.Game, run.Graphics, level.Map.get());
    if (!grab.Layers[0]) return false;
    SaveLevelImages(grab, level.Number, !layers, run.Dir);
    const std::string first = layers ? LevelPlaneFileName(level.Number, 0) : LevelFileName(level.Number);
    return FileSize(run.Dir + first) > 0;
}
}  // namespace

int RunLevelsCommand(TBatchRun& run) {
    bool failed = false;
    const std::vector<TDecodedLevel> levels = DecodeLevels(run, failed);
    if (!WriteLevels(run, levels, [&](const TDecodedLevel& l) { return WriteLevelImages(run, l); })) failed = true;
    return failed ? 1 : 0;
}
