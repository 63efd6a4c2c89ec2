// tmx, json: every chosen level as a file of one registered level format
// (roundtrip/level_formats.h), a Tiled map over the tilesets written beside
// it or a level JSON document.
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "roundtrip/level_formats.h"
#include "tiled/tileset_description.h"
#include "tiled/tileset_files.h"

namespace {
// Levels that fail to decode are left out and the rest still written, but the exit status is then
// 1, as it is when WriteLevels returns false. One function serves every format: the format says
// whether tilesets are needed, which file kind to name and how to write a level.
int RunLevelFilesCommand(TBatchRun& run, const TLevelFormat& format) {
    TDecodedLevels decoded = DecodeLevels(run);
    bool failed = !decoded.LeftOut.empty();
    const std::vector<TDecodedLevel> levels = std::move(decoded.Levels);
    // Declared outside the block because context keeps a pointer into it while the levels are
    // written. It stays empty for a format without tilesets, and context then holds a null
    // pointer.
    std::optional<TTiledTilesets> sets;
    if (format.NeedsTilesets) {
        TWriteReport tilesets;
        const TTilesetDescription description = DescribeTilesets(run.Game, run.Graphics);
        const TStatus written = WriteTilesets(description, run.Graphics, run.Game.TileInfo.get(), run.Dir, tilesets);
        PrintUnwritten(run, tilesets, std::string(kProgram) + ": ");
        // The tilesets come first, so a failure here ends the command before any level is written.
        if (!written) {
            run.Err << kProgram << ": " << written.error() << "\n";
            return 1;
        }
        sets = description.Sets;
    }
    const TLevelWriteContext context{run.Game, run.Graphics, sets ? &*sets : nullptr};
    auto write = [&](const TDecodedLevel& l, TWriteReport& report) {
        report.Add(WriteText(run.Dir + LevelFileName(l.Number, format.Kind), format.Write(context, l.Number, *l.Map)));
    };
    if (!WriteLevels(run, levels, write)) failed = true;
    return failed ? 1 : 0;
}
}  // namespace

int RunJsonCommand(TBatchRun& run) { return RunLevelFilesCommand(run, LevelFormatOf(TLevelFileKind::Json)); }
int RunTmxCommand(TBatchRun& run) { return RunLevelFilesCommand(run, LevelFormatOf(TLevelFileKind::Tmx)); }
