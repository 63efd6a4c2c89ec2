// tmx: every chosen level as a Tiled map over tilesets written beside it.
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "tiled/tiled_map.h"
#include "tiled/tileset_description.h"
#include "tiled/tileset_files.h"

// The tilesets are written before any map, and if that fails the command returns 1 without writing
// a level. A level that cannot be decoded does not stop the others; it only turns the exit status
// into 1.
int RunTmxCommand(TBatchRun& run) {
    TDecodedLevels decoded = DecodeLevels(run);
    bool failed = !decoded.LeftOut.empty();
    const std::vector<TDecodedLevel> levels = std::move(decoded.Levels);
    WriteReport tilesets;
    const TTilesetDescription description = DescribeTilesets(run.Game, run.Graphics);
    const Status written = WriteTilesets(description, run.Graphics, run.Game.TileInfo.get(), run.Dir, tilesets);
    // Comes before the check on written, so what the report holds is printed even when the command
    // stops here.
    PrintUnwritten(run, tilesets, std::string(kProgram) + ": ");
    if (!written) {
        run.Err << kProgram << ": " << written.error() << "\n";
        return 1;
    }
    // Refers into description, which therefore has to live until WriteLevels has returned.
    const TTiledTilesets& sets = description.Sets;
    auto write = [&](const TDecodedLevel& l, WriteReport& report) {
        report.Add(WriteText(run.Dir + LevelFileName(l.Number, TLevelFileKind::Tmx),
                             LevelTmx(*l.Map, sets, LevelObjects(*l.Map, run.Graphics, run.Game.Sprites.get()))));
    };
    if (!WriteLevels(run, levels, write)) failed = true;
    return failed ? 1 : 0;
}
