// json: every chosen level as "Level n.json".
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "leveljson/level_json_writer.h"

// A level that cannot be decoded is left out while the others are still written. Such a level, or
// WriteLevels returning false, makes the exit status 1. LeftOut is tested before Levels is moved
// out.
int RunJsonCommand(TBatchRun& run) {
    TDecodedLevels decoded = DecodeLevels(run);
    bool failed = !decoded.LeftOut.empty();
    const std::vector<TDecodedLevel> levels = std::move(decoded.Levels);
    auto write = [&](const TDecodedLevel& l, WriteReport& report) {
        report.Add(WriteText(run.Dir + LevelFileName(l.Number, TLevelFileKind::Json),
                             LevelJson(l.Number, *l.Map, run.Game.Roles, run.Game.Sprites.get(), run.Game.TileInfo.get())));
    };
    if (!WriteLevels(run, levels, write)) failed = true;
    return failed ? 1 : 0;
}
