// The graphics part of the way back: an export of all graphics, compared
// with the archive (graphics/graphics_import.h) and, for a game with a page
// file, with its walls, sprites and sounds (pagefile/page_file_import.h),
// rebuilt as the game's archive, header, dictionary and layout file and as
// its page file.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "game/file_origins.h"
#include "graphics/archive_writer.h"
#include "graphics/graphics_import.h"
#include "pagefile/page_file_import.h"
#include "pagefile/vswap_writer.h"
#include "roundtrip/planned_part.h"

namespace {

struct TGraphicsChanges {
    std::vector<std::string> Changed;
    int64_t NearestPixels = 0;
    std::set<std::string> Looked;  // the export's names the imports looked for, upper-cased as the registry keys them
};

void AddLooked(TGraphicsChanges& changes, const std::vector<std::string>& names) {
    for (std::string name : names) {
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        changes.Looked.insert(std::move(name));
    }
}

// The archive's export compared with the archive; the rebuild of the
// archive, header and dictionary added to pending.Encode's work.
TStatus ReadArchive(const TLoadedGame& game, const std::string& dir, const TGraphicsImportOptions& options,
                    std::vector<std::function<TStatus(TPlannedPart&)>>& encode, TGraphicsChanges& changes) {
    const TGraphics& graphics = *game.Graphics;
    const TFileOrigin* graph = FindGameFile(game, TCompanion::Graph);
    const TFileOrigin* dict = FindGameFile(game, TCompanion::Dict);
    const TFileOrigin* head = FindGameFile(game, TCompanion::Head);
    const TFileOrigin* layout = FindGameFile(game, TCompanion::GfxInfo);
    // The originals are the bytes the game was loaded from.
    auto kept = [](const TFileOrigin* f) { return f && f->Bytes; };
    if (!kept(graph) || !kept(dict) || !kept(head))
        return TStatus::Fail("the game's graphics archive, header or dictionary was not kept while loading");
    if (layout && layout->From == TOrigin::Directory && !layout->Bytes)
        return TStatus::Fail("the game's layout file '" + layout->Path + "' was not kept while loading");

    auto import = std::make_shared<TGraphicsImport>(QUILL_TRY(CollectGraphicsImport(graphics, dir, options)));
    changes.Changed = import->ChangedFiles;
    changes.NearestPixels = import->NearestPixels;
    AddLooked(changes, import->Looked);

    encode.push_back([&game, graph, dict, head, layout, import](TPlannedPart& part) -> TStatus {
        const TGraphArchive& archive = game.Graphics->Archive();
        const std::vector<uint8_t>& headBytes = *head->Bytes;
        TArchiveSource source;
        source.Graph = *graph->Bytes;
        source.Head = archive.Head();
        source.EntryWidth = HeadEntryWidth(static_cast<int64_t>(headBytes.size()), source.Head->EntryCount);
        const size_t whole = static_cast<size_t>(source.Head->EntryCount) * static_cast<size_t>(source.EntryWidth);
        source.HeadTrailer = std::span<const uint8_t>(headBytes).subspan(std::min(whole, headBytes.size()));
        source.Dict = archive.Dict();
        TRebuiltArchive rebuilt = QUILL_TRY(RebuildArchive(source, import->Chunks));

        // The game itself reads the copies inside its executable: they are written too.
        part.Headers.push_back({TCompanion::Head, rebuilt.Head});
        part.Headers.push_back({TCompanion::Dict, *dict->Bytes});
        part.Files.push_back({OutputName(*graph), std::move(rebuilt.Graph)});
        part.Files.push_back({OutputName(*head), std::move(rebuilt.Head)});
        part.Files.push_back({OutputName(*dict), *dict->Bytes});
        if (layout && layout->From == TOrigin::Directory) part.Files.push_back({OutputName(*layout), *layout->Bytes});
        return TStatus::Ok();
    });
    return TStatus::Ok();
}

// The page file the game was loaded with compared with the export's walls,
// sprites and sounds; its rebuild added to the encoding work.
TStatus ReadPageFile(const TLoadedGame& game, const std::string& dir, const TGraphicsImportOptions& options,
                     std::vector<std::function<TStatus(TPlannedPart&)>>& encode, TGraphicsChanges& changes) {
    const std::string name = OutputName(game.PageFile);
    const TFileBytes& bytes = game.PageFile.Bytes;
    TOutcome<TVSwapPtr> loaded = LoadVSwap(TSource(OpenBytes(bytes)));
    if (!loaded) return TStatus::Fail(name + ": " + loaded.error());
    const TVSwapPtr vswap = *loaded;
    auto import = std::make_shared<TPageFileImport>(
        QUILL_TRY(CollectPageFileImport(*vswap, ReaderColors(game), dir, options.Nearest, options.EveryFileNeeded)));
    changes.Changed.insert(changes.Changed.end(), import->ChangedFiles.begin(), import->ChangedFiles.end());
    changes.NearestPixels += import->NearestPixels;
    AddLooked(changes, import->Looked);
    encode.push_back([name, bytes, vswap, import](TPlannedPart& part) -> TStatus {
        TOutcome<std::vector<uint8_t>> rebuilt = RebuildVSwap(*bytes, *vswap, import->Changes);
        if (!rebuilt) return TStatus::Fail(name + ": " + rebuilt.error());
        part.Files.push_back({name, std::move(*rebuilt)});
        return TStatus::Ok();
    });
    return TStatus::Ok();
}

}  // namespace

TOutcome<TReadPart> ReadGraphicsPart(const TLoadedGame& game, const TEditFolder& folder, bool nearest,
                                     bool everyFileNeeded, const std::string& prefix) {
    using TR = TOutcome<TReadPart>;
    const bool archive = game.Graphics && game.Graphics->Archive().Complete();
    const bool pageFile = static_cast<bool>(game.PageFile.Bytes);
    if (!archive && !pageFile) return TR::Fail("the game has no graphics archive");

    TReadPart pending;
    TPlannedPart& part = pending.Part;
    part.NoteAfterWrote = true;
    // A file of a kind the game has none of is named, not passed over.
    for (const TEditEntry& e : folder.Entries) {
        if (e.Claim.Kind == TEditKind::Graphics && !archive)
            part.Lines.push_back(prefix + NotReadLine(e, "the game has no graphics archive"));
        if (e.Claim.Kind == TEditKind::PageFile && !pageFile)
            part.Lines.push_back(prefix + NotReadLine(e, "the game has no page file"));
    }

    TGraphicsImportOptions options;
    options.Nearest = nearest;
    options.EveryFileNeeded = everyFileNeeded;
    TGraphicsChanges changes;
    std::vector<std::function<TStatus(TPlannedPart&)>> encode;
    if (archive) QUILL_TRY(ReadArchive(game, folder.Dir, options, encode, changes));
    if (pageFile) QUILL_TRY(ReadPageFile(game, folder.Dir, options, encode, changes));
    // A name of ours that the import did not look for has no graphic of the
    // game behind it (a number past the archive's pictures, a page the file
    // does not hold): an edit in it would be lost.
    for (const TEditEntry& e : folder.Entries) {
        const bool archiveName = e.Claim.Kind == TEditKind::Graphics && archive;
        const bool pageName = e.Claim.Kind == TEditKind::PageFile && pageFile;
        if ((!archiveName && !pageName) || e.Claim.Rendering || changes.Looked.contains(e.Claim.Key)) continue;
        return TR::Fail(
            prefix + e.Name + ": not read: " +
            (archiveName ? "the archive has no graphic of that name" : "the page file has no page of that name") +
            " (its export writes no such file)");
    }

    for (const std::string& file : changes.Changed) part.Lines.push_back("Changed: " + prefix + file);
    if (changes.Changed.empty()) part.Lines.push_back("No graphic changed: the files are written as they were.");
    if (nearest)
        part.Lines.push_back("--nearest: " + std::to_string(changes.NearestPixels) + " pixel" +
                             (changes.NearestPixels == 1 ? "" : "s") +
                             " moved to the nearest colour of the game's palette.");
    pending.Encode = [encode = std::move(encode)](TPlannedPart& part) -> TStatus {
        for (const auto& step : encode) QUILL_TRY(step(part));
        return TStatus::Ok();
    };
    return pending;
}
