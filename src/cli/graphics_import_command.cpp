// graphics-import: an export of all graphics, edited in any image editor,
// written back as the game's graphics archive, header and dictionary (and
// its layout file when it has one) under the game's names. Everything is
// read, compared and coded before anything is written; a refusal writes
// nothing, not even OUTDIR.
#include <filesystem>
#include <optional>

#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/game_files.h"
#include "game/companion_files.h"
#include "game/output_names.h"
#include "graphics/archive_writer.h"
#include "graphics/graphics_import.h"
#include "platform/fs.h"


int RunGraphicsImportCommand(TBatchRun& run) {
    const std::string name = std::string(kProgram) + " graphics-import";
    auto refuse = [&](const std::string& why) {
        run.Err << name << ": " << why << "\n";
        return 1;
    };
    const std::string exportDir = AbsolutePath(run.Line.positional[1]);
    const std::string outDir = AbsolutePath(run.Line.positional[2]);
    if (GetPathType(exportDir) != PathType::Directory)
        return refuse("the export directory '" + exportDir + "' does not exist");
    if (SameDirectory(outDir, run.Game.MapDir))
        return refuse("OUTDIR '" + outDir +
                      "' is the game's own directory; the game's files are never replaced, choose another");
    TLoadedGame& game = run.Game;
    TEGAGraphReaderPtr reader = game.Reader;
    if (!reader || !reader->head || !reader->dict || !reader->in) return refuse("the game has no graphics archive");

    const TFileOrigin* graph = FindGameFile(game, TCompanion::Graph);
    const TFileOrigin* dict = FindGameFile(game, TCompanion::Dict);
    const TFileOrigin* head = FindGameFile(game, TCompanion::Head);
    const TFileOrigin* layout = FindGameFile(game, TCompanion::GfxInfo);
    // The originals are the bytes the game was loaded from.
    auto kept = [](const TFileOrigin* f) { return f && f->Bytes; };
    if (!kept(graph) || !kept(dict) || !kept(head))
        return refuse("the game's graphics archive, header or dictionary was not kept while loading");
    const std::vector<uint8_t>& headBytes = *head->Bytes;
    std::optional<std::vector<uint8_t>> layoutBytes;
    if (layout && layout->From == TOrigin::Directory) {
        if (!layout->Bytes) return refuse("the game's layout file '" + layout->Path + "' was not kept while loading");
        layoutBytes = *layout->Bytes;
    }

    TGraphicsImportOptions options;
    options.Nearest = run.Line.nearest;
    const TGraphicsImport import = CollectGraphicsImport(*reader, exportDir, options);
    if (!import.Error.empty()) return refuse(import.Error);

    TArchiveSource source;
    source.Graph = *graph->Bytes;
    source.Head = reader->head.get();
    source.EntryWidth = HeadEntryWidth(static_cast<int64_t>(headBytes.size()), reader->head->EntryCount);
    const size_t whole = static_cast<size_t>(reader->head->EntryCount) * static_cast<size_t>(source.EntryWidth);
    source.HeadTrailer = std::span<const uint8_t>(headBytes).subspan(std::min(whole, headBytes.size()));
    source.Dict = reader->dict.get();
    EncodeResult<TRebuiltArchive> rebuilt = RebuildArchive(source, import.Chunks);
    if (!rebuilt) return refuse(rebuilt.error());

    std::vector<TOutputFile> files{{OutputName(*graph), std::move(rebuilt->Graph)},
                                   {OutputName(*head), std::move(rebuilt->Head)},
                                   {OutputName(*dict), *dict->Bytes}};
    if (layoutBytes) files.push_back({OutputName(*layout), std::move(*layoutBytes)});
    if (Status written = WriteAll(game, outDir, files); !written) return refuse(written.error());

    for (const std::string& file : import.ChangedFiles) run.Out << "Changed: " << file << "\n";
    if (import.ChangedFiles.empty()) run.Out << "No graphic changed: the archive is written as it was.\n";
    if (options.Nearest)
        run.Out << "--nearest: " << import.NearestPixels << " pixel" << (import.NearestPixels == 1 ? "" : "s")
                << " moved to the nearest colour of the game's palette.\n";
    run.Out << "Wrote";
    for (size_t i = 0; i < files.size(); ++i) run.Out << (i ? ", " : " ") << files[i].Name;
    run.Out << " into " << outDir << "\n";
    return 0;
}
