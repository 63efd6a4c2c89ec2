/*
 * Plans the way back from an edit folder: the rebuilt files, the lines to print and the warnings.
 * Plan picks the parts by the folder's scope, reads them, encodes them in the same order, and then
 * joins their headers and ranges into one executable before it collects their files. A failure at
 * any step drops the whole plan, so the caller gets either a complete set or one message. The
 * output directory plays no part in planning; it is checked by CheckWayBackFolders and named by
 * WroteLine.
 */
#include "roundtrip/way_back.h"

#include <exception>

#include "platform/fs.h"
#include "roundtrip/executable_headers.h"
#include "roundtrip/file_set_commit.h"
#include "roundtrip/planned_part.h"

namespace {

// The level numbers the selection names that the map file does not have.
TStatus MissingLevels(const std::array<bool, kLevelSlots>& chosen, const TMaphead& head) {
    std::string list;
    int count = 0;
    for (int n = 0; n < kLevelSlots; ++n) {
        if (!chosen[static_cast<size_t>(n)] || UsableLevel(head, n)) continue;
        // The count is still zero for the first number only, so commas fall between numbers: 3 and
        // 7 missing give "3, 7".
        list += (count++ ? ", " : "") + std::to_string(n);
    }
    if (count == 0) return TStatus::Ok();
    return TStatus::Fail("--levels names " + std::string(count == 1 ? "level " : "levels ") + list +
                         ", which the map file does not have");
}

// The folder of that kind in a level folder, read in its scope.
TOutcome<TEditFolder> SubFolder(const TEditFolder& folder, TEditKind kind, TEditScope scope) {
    // The first entry of the kind is taken. Plan calls this only after Holds has found that kind,
    // so the failure below is a fallback.
    for (const TEditEntry& e : folder.Entries)
        if (e.Claim.Kind == kind) return ReadEditFolder(e.Path, scope, "the folder '" + e.Name + "'");
    return TOutcome<TEditFolder>::Fail("no folder");
}

void Prefixed(std::vector<std::string>& into, const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines) into.push_back(prefix + line);
}

}  // namespace

TStatus CheckWayBackFolders(const TLoadedGame& game, const std::string& folder, const std::string& outDir,
                            const std::string& label, const std::string& purpose) {
    // The error is a phrase that completes the sentence begun with the label and path. Its wording
    // also matters: exactly "does not exist" leaves out the hint of what the folder must be, so a
    // change to that text in CheckDirectoryToRead changes this message too.
    if (const TStatus dir = CheckDirectoryToRead(folder); !dir)
        return TStatus::Fail(label + " '" + folder + "' " + dir.error() +
                             (dir.error() == "does not exist" ? "" : "; it must be " + purpose));
    if (SameDirectory(outDir, game.MapDir))
        return TStatus::Fail("OUTDIR '" + outDir +
                             "' is the game's own directory; the game's files are never replaced, choose another");
    return TStatus::Ok();
}

namespace {
// The plan; PlanWayBack is its edge.
TOutcome<TWayBackPlan> Plan(const TWayBackRequest& r) {
    using TR = TOutcome<TWayBackPlan>;
    const TEditFolder& folder = r.Folder;
    TWayBackPlan plan;
    // Every part is read and checked before any is encoded.
    std::vector<TReadPart> read;
    switch (folder.Scope) {
        case TEditScope::Levels: {
            // Without a selection there is nothing to check. A named level that is missing is
            // refused here, before any part is read.
            if (r.Levels && r.Game.Maphead) QUILL_TRY(MissingLevels(*r.Levels, *r.Game.Maphead));
            const bool graphics = folder.Holds(TEditKind::GraphicsFolder), audio = folder.Holds(TEditKind::AudioFolder);
            // Every folder is read through the registry before any file is.
            std::optional<TEditFolder> graphicsFolder, audioFolder;
            if (graphics)
                graphicsFolder = QUILL_TRY(SubFolder(folder, TEditKind::GraphicsFolder, TEditScope::Graphics));
            if (audio) audioFolder = QUILL_TRY(SubFolder(folder, TEditKind::AudioFolder, TEditScope::Audio));
            plan.Lines = folder.NotRead;
            // An empty result is no failure: a level folder may hold only graphics or audio, and
            // the flag tells the level part that such folders are there.
            if (std::optional<TReadPart> levels = QUILL_TRY(ReadLevelPart(r, graphics || audio)))
                read.push_back(std::move(*levels));
            const std::string graphicsPrefix = std::string(kGraphicsEditFolder) + "/";
            const std::string audioPrefix = std::string(kAudioEditFolder) + "/";
            if (graphicsFolder) {
                Prefixed(plan.Lines, graphicsFolder->NotRead, graphicsPrefix);
                read.push_back(QUILL_TRY(ReadGraphicsPart(r.Game, *graphicsFolder, r.Nearest, false, graphicsPrefix)));
                // Inside the one set the executable is told of with the rest, before "Wrote".
                read.back().Part.NoteAfterWrote = false;
            }
            if (audioFolder) {
                Prefixed(plan.Lines, audioFolder->NotRead, audioPrefix);
                read.push_back(QUILL_TRY(ReadAudioPart(r.Game, *audioFolder, audioPrefix)));
            }
            break;
        }
        case TEditScope::Graphics:
            plan.Lines = folder.NotRead;
            // Here NoteAfterWrote stays as the graphics part set it, unlike in a level folder, so
            // the note on the executable can still end up in After.
            read.push_back(QUILL_TRY(ReadGraphicsPart(r.Game, folder, r.Nearest, true, "")));
            break;
        case TEditScope::Audio:
            plan.Lines = folder.NotRead;
            read.push_back(QUILL_TRY(ReadAudioPart(r.Game, folder, "")));
            break;
    }
    std::vector<TPlannedPart> parts;
    for (TReadPart& p : read) {
        // Encode fills the part stored beside it, so that part may be moved out only once the call
        // has returned.
        QUILL_TRY(p.Encode(p.Part));
        parts.push_back(std::move(p.Part));
    }

    // One copy of the executable takes every header and range of the set.
    std::vector<TRebuiltHeader> headers;
    std::vector<TExecutableRange> ranges;
    bool noteAfter = false;
    for (const TPlannedPart& part : parts) {
        for (const TPlannedHeader& h : part.Headers) headers.push_back({h.File, h.Bytes});
        // The length is taken from the bytes themselves, so the two cannot disagree.
        for (const TPlannedRange& g : part.Ranges)
            ranges.push_back({g.Executable, {g.Label, g.Position, static_cast<int64_t>(g.Bytes.size()), g.Bytes}});
        // The executable has a single note for all parts, so one part asking for it after "Wrote"
        // is enough to move it there.
        noteAfter = noteAfter || part.NoteAfterWrote;
    }
    // This runs before the files are moved into the plan. With no header and no range the lists
    // are simply empty, and File is tested below because there may be no executable to write.
    TExecutableOutput exe = QUILL_TRY(ExecutableWithHeaders(r.Game, headers, ranges));

    for (TPlannedPart& part : parts) {
        for (TOutputFile& f : part.Files) plan.Files.push_back(std::move(f));
        plan.Lines.insert(plan.Lines.end(), part.Lines.begin(), part.Lines.end());
        plan.Warnings.insert(plan.Warnings.end(), part.Warnings.begin(), part.Warnings.end());
    }
    if (exe.File) plan.Files.push_back(std::move(*exe.File));
    if (!exe.Note.empty()) (noteAfter ? plan.After : plan.Lines).push_back(exe.Note);
    // Tested only after the executable has been added, since a set whose sole change lies inside
    // the program is still an import.
    if (plan.Files.empty()) return TR::Fail("nothing to import");
    return plan;
}
}  // namespace

TOutcome<TWayBackPlan> PlanWayBack(const TWayBackRequest& r) {
    // A reader below that still raises (an exact read past the end of a
    // stream) ends here, as the one outcome of the way back.
    try {
        return Plan(r);
    } catch (const std::exception& e) {
        return TOutcome<TWayBackPlan>::Fail(e.what());
    }
}

std::string WroteLine(const TWayBackPlan& plan, const std::string& outDir) {
    std::string line = "Wrote";
    // Files A and B with the directory out give "Wrote A, B into out". A plan from PlanWayBack
    // names at least one file, because an empty one is refused there.
    for (size_t i = 0; i < plan.Files.size(); ++i) line += (i ? ", " : " ") + plan.Files[i].Name;
    return line + " into " + outDir;
}
