// graphics-import: an export of all graphics, edited in any image editor,
// written back as the game's graphics archive, header and dictionary (and
// its layout file when it has one) under the game's names, and, for a game
// with a page file, its walls, sprites and sounds back as the page file.
// Everything is read, compared and coded before anything is written; a
// refusal writes nothing, not even OUTDIR.
#include <filesystem>
#include <optional>

#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/executable_headers.h"
#include "cli/game_files.h"
#include "game/companion_files.h"
#include "game/file_origins.h"  // OutputName
#include "graphics/archive_writer.h"
#include "graphics/graphics_import.h"
#include "pagefile/page_file_import.h"
#include "pagefile/vswap_writer.h"
#include "platform/fs.h"

namespace {
// The page file the game was loaded with, rebuilt with the export's changed
// walls, sprites and sounds, added to files; the reason when it is refused.
std::string ImportPageFile(const TLoadedGame& game, const std::string& exportDir, bool nearest,
                           std::vector<TOutputFile>& files, std::vector<std::string>& changed,
                           int64_t& nearestPixels) {
    const std::string name = OutputName(game.PageFile);
    const TFileBytes& bytes = game.PageFile.Bytes;
    TVSwapPtr vswap;
    try {
        vswap = LoadVSwap(Source(OpenBytes(bytes)));
    } catch (const VSwapError& e) {
        return name + ": " + e.what();
    }
    if (!vswap) return name + ": cannot be read";
    TPageFileImport import = CollectPageFileImport(*vswap, ReaderColors(game), exportDir, nearest);
    if (!import.Error.empty()) return import.Error;
    Outcome<std::vector<uint8_t>> rebuilt = RebuildVSwap(*bytes, *vswap, import.Changes);
    if (!rebuilt) return name + ": " + rebuilt.error();
    files.push_back({name, std::move(*rebuilt)});
    changed.insert(changed.end(), import.ChangedFiles.begin(), import.ChangedFiles.end());
    nearestPixels += import.NearestPixels;
    return "";
}
}  // namespace


int RunGraphicsImportCommand(TBatchRun& run) {
    const std::string name = std::string(kProgram) + " graphics-import";
    auto refuse = [&](const std::string& why) {
        run.Err << name << ": " << why << "\n";
        return 1;
    };
    const std::string exportDir = AbsolutePath(run.Line.positional[1]);
    const std::string outDir = AbsolutePath(run.Line.positional[2]);
    if (const std::string why = NotADirectoryReason(exportDir); !why.empty())
        return refuse("the export directory '" + exportDir + "' " + why +
                      (why == "does not exist" ? "" : "; it must be the directory `graphics` wrote"));
    if (SameDirectory(outDir, run.Game.MapDir))
        return refuse("OUTDIR '" + outDir +
                      "' is the game's own directory; the game's files are never replaced, choose another");
    TLoadedGame& game = run.Game;
    TEGAGraphReaderPtr reader = game.Reader;
    const bool archive = reader && reader->head && reader->dict && reader->in;
    if (!archive && !game.PageFile.Bytes) return refuse("the game has no graphics archive");

    TGraphicsImportOptions options;
    options.Nearest = run.Line.nearest;
    std::vector<TOutputFile> files;
    std::vector<std::string> changed;
    int64_t nearestPixels = 0;
    std::string exeNote;
    if (archive) {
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
            if (!layout->Bytes)
                return refuse("the game's layout file '" + layout->Path + "' was not kept while loading");
            layoutBytes = *layout->Bytes;
        }

        const TGraphicsImport import = CollectGraphicsImport(*reader, exportDir, options);
        if (!import.Error.empty()) return refuse(import.Error);

        TArchiveSource source;
        source.Graph = *graph->Bytes;
        source.Head = reader->head.get();
        source.EntryWidth = HeadEntryWidth(static_cast<int64_t>(headBytes.size()), reader->head->EntryCount);
        const size_t whole = static_cast<size_t>(reader->head->EntryCount) * static_cast<size_t>(source.EntryWidth);
        source.HeadTrailer = std::span<const uint8_t>(headBytes).subspan(std::min(whole, headBytes.size()));
        source.Dict = reader->dict.get();
        Outcome<TRebuiltArchive> rebuilt = RebuildArchive(source, import.Chunks);
        if (!rebuilt) return refuse(rebuilt.error());

        files.push_back({OutputName(*graph), std::move(rebuilt->Graph)});
        files.push_back({OutputName(*head), std::move(rebuilt->Head)});
        files.push_back({OutputName(*dict), *dict->Bytes});
        if (layoutBytes) files.push_back({OutputName(*layout), std::move(*layoutBytes)});
        // The game itself reads the copies inside its executable: they are written too.
        auto exe = ExecutableWithHeaders(game, {{TCompanion::Head, files[1].Bytes}, {TCompanion::Dict, *dict->Bytes}});
        if (!exe) return refuse(exe.error());
        if (exe->File) files.push_back(std::move(*exe->File));
        exeNote = exe->Note;
        changed = import.ChangedFiles;
        nearestPixels = import.NearestPixels;
    }
    if (game.PageFile.Bytes) {
        const std::string why = ImportPageFile(game, exportDir, options.Nearest, files, changed, nearestPixels);
        if (!why.empty()) return refuse(why);
    }
    if (Status written = WriteAll(game, outDir, files); !written) return refuse(written.error());

    for (const std::string& file : changed) run.Out << "Changed: " << file << "\n";
    if (changed.empty()) run.Out << "No graphic changed: the files are written as they were.\n";
    if (options.Nearest)
        run.Out << "--nearest: " << nearestPixels << " pixel" << (nearestPixels == 1 ? "" : "s")
                << " moved to the nearest colour of the game's palette.\n";
    run.Out << "Wrote";
    for (size_t i = 0; i < files.size(); ++i) run.Out << (i ? ", " : " ") << files[i].Name;
    run.Out << " into " << outDir << "\n";
    if (!exeNote.empty()) run.Out << exeNote << "\n";
    return 0;
}
