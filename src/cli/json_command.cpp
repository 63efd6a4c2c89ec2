// json: every chosen level as "Level n.json".
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "leveljson/level_json_writer.h"

// Decodes the chosen levels, then writes one JSON document for each level decoded; a decoding
// failure does not stop the writing, and a failure in either step makes the exit code 1.
int RunJsonCommand(TBatchRun& run) {
    bool failed = false;
    const std::vector<TDecodedLevel> levels = DecodeLevels(run, failed);
    auto write = [&](const TDecodedLevel& l, WriteReport& report) {
        report.Add(WriteText(run.Dir + LevelFileName(l.Number, TLevelFileKind::Json),
                             LevelJson(l.Number, *l.Map, run.Game.Roles, run.Game.Sprites.get(), run.Game.TileInfo.get())));
    };
    if (!WriteLevels(run, levels, write)) failed = true;
    return failed ? 1 : 0;
}
