// The graphics part of the way back: an export of all graphics, compared
// with the archive (graphics/graphics_import.h) and, for a game with a page
// file, with its walls, sprites and sounds (pagefile/page_file_import.h),
// rebuilt as the game's archive, header, dictionary and layout file and as
// its page file.
#include <algorithm>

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
};

Status PlanArchive(const TLoadedGame& game, const std::string& dir, const TGraphicsImportOptions& options,
                   TPlannedPart& part, TGraphicsChanges& changes) {
    TEGAGraphReader& reader = *game.Reader;
    const TFileOrigin* graph = FindGameFile(game, TCompanion::Graph);
    const TFileOrigin* dict = FindGameFile(game, TCompanion::Dict);
    const TFileOrigin* head = FindGameFile(game, TCompanion::Head);
    const TFileOrigin* layout = FindGameFile(game, TCompanion::GfxInfo);
    // The originals are the bytes the game was loaded from.
    auto kept = [](const TFileOrigin* f) { return f && f->Bytes; };
    if (!kept(graph) || !kept(dict) || !kept(head))
        return Status::Fail("the game's graphics archive, header or dictionary was not kept while loading");
    const std::vector<uint8_t>& headBytes = *head->Bytes;
    std::optional<std::vector<uint8_t>> layoutBytes;
    if (layout && layout->From == TOrigin::Directory) {
        if (!layout->Bytes) return Status::Fail("the game's layout file '" + layout->Path + "' was not kept while loading");
        layoutBytes = *layout->Bytes;
    }

    const TGraphicsImport import = CollectGraphicsImport(reader, dir, options);
    if (!import.Error.empty()) return Status::Fail(import.Error);

    TArchiveSource source;
    source.Graph = *graph->Bytes;
    source.Head = reader.head.get();
    source.EntryWidth = HeadEntryWidth(static_cast<int64_t>(headBytes.size()), reader.head->EntryCount);
    const size_t whole = static_cast<size_t>(reader.head->EntryCount) * static_cast<size_t>(source.EntryWidth);
    source.HeadTrailer = std::span<const uint8_t>(headBytes).subspan(std::min(whole, headBytes.size()));
    source.Dict = reader.dict.get();
    TRebuiltArchive rebuilt = QUILL_TRY(RebuildArchive(source, import.Chunks));

    // The game itself reads the copies inside its executable: they are written too.
    part.Headers.push_back({TCompanion::Head, rebuilt.Head});
    part.Headers.push_back({TCompanion::Dict, *dict->Bytes});
    part.Files.push_back({OutputName(*graph), std::move(rebuilt.Graph)});
    part.Files.push_back({OutputName(*head), std::move(rebuilt.Head)});
    part.Files.push_back({OutputName(*dict), *dict->Bytes});
    if (layoutBytes) part.Files.push_back({OutputName(*layout), std::move(*layoutBytes)});
    changes.Changed = import.ChangedFiles;
    changes.NearestPixels = import.NearestPixels;
    return Status::Ok();
}

// The page file the game was loaded with, rebuilt with the export's changed
// walls, sprites and sounds.
Status PlanPageFile(const TLoadedGame& game, const std::string& dir, const TGraphicsImportOptions& options,
                    TPlannedPart& part, TGraphicsChanges& changes) {
    const std::string name = OutputName(game.PageFile);
    const TFileBytes& bytes = game.PageFile.Bytes;
    TVSwapPtr vswap;
    try {
        vswap = LoadVSwap(Source(OpenBytes(bytes)));
    } catch (const VSwapError& e) {
        return Status::Fail(name + ": " + e.what());
    }
    if (!vswap) return Status::Fail(name + ": cannot be read");
    TPageFileImport import = CollectPageFileImport(*vswap, ReaderColors(game), dir, options.Nearest, options.EveryFileNeeded);
    if (!import.Error.empty()) return Status::Fail(import.Error);
    Outcome<std::vector<uint8_t>> rebuilt = RebuildVSwap(*bytes, *vswap, import.Changes);
    if (!rebuilt) return Status::Fail(name + ": " + rebuilt.error());
    part.Files.push_back({name, std::move(*rebuilt)});
    changes.Changed.insert(changes.Changed.end(), import.ChangedFiles.begin(), import.ChangedFiles.end());
    changes.NearestPixels += import.NearestPixels;
    return Status::Ok();
}

}  // namespace

Outcome<TPlannedPart> PlanGraphicsEdits(const TLoadedGame& game, const TEditFolder& folder, bool nearest,
                                        bool everyFileNeeded, const std::string& prefix) {
    using R = Outcome<TPlannedPart>;
    const TEGAGraphReaderPtr& reader = game.Reader;
    const bool archive = reader && reader->head && reader->dict && reader->in;
    const bool pageFile = static_cast<bool>(game.PageFile.Bytes);
    if (!archive && !pageFile) return R::Fail("the game has no graphics archive");

    TPlannedPart part;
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
    if (archive)
        if (Status s = PlanArchive(game, folder.Dir, options, part, changes); !s) return R::Fail(s.error());
    if (pageFile)
        if (Status s = PlanPageFile(game, folder.Dir, options, part, changes); !s) return R::Fail(s.error());

    for (const std::string& file : changes.Changed) part.Lines.push_back("Changed: " + prefix + file);
    if (changes.Changed.empty()) part.Lines.push_back("No graphic changed: the files are written as they were.");
    if (nearest)
        part.Lines.push_back("--nearest: " + std::to_string(changes.NearestPixels) + " pixel" +
                             (changes.NearestPixels == 1 ? "" : "s") +
                             " moved to the nearest colour of the game's palette.");
    return part;
}
