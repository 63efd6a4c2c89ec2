/*
 * Sorts a directory's names and takes each through a chain of checks: the claim by name, exact
 * spelling, what stands on disk, then one entry per key. What nothing claims becomes a NotRead
 * line and the loop goes on, while a refusal returns at once and drops the folder built so far.
 * Holds and Find search the finished list.
 */
#include "roundtrip/edit_folder.h"

#include <algorithm>
#include <map>

#include "platform/fs.h"

namespace {
bool IsFolderKind(TEditKind kind) { return kind == TEditKind::GraphicsFolder || kind == TEditKind::AudioFolder; }

// What the message of a directory, pipe or dangling link of our name says
// belongs there, as each import has always said it.
std::string WhoNeedsIt(TEditKind kind) {
    switch (kind) {
        case TEditKind::Level: return "a level file of that name belongs there";
        case TEditKind::Graphics: return "the archive needs the file";
        case TEditKind::PageFile: return "the page file needs the file";
        case TEditKind::Audio: return "the audio archive needs the file";
        default: break;
    }
    return "a file of that name belongs there";
}
}  // namespace

bool TEditFolder::Holds(TEditKind kind) const {
    return std::any_of(Entries.begin(), Entries.end(), [&](const TEditEntry& e) { return e.Claim.Kind == kind; });
}

// The pointer leads into Entries, so it is good only while the folder lives and that vector is
// left unchanged.
const TEditEntry* TEditFolder::Find(TEditKind kind, const std::string& key) const {
    for (const TEditEntry& e : Entries)
        if (e.Claim.Kind == kind && e.Claim.Key == key) return &e;
    return nullptr;
}

std::string NotReadLine(const TEditEntry& entry, const std::string& why) { return entry.Name + ": not read: " + why; }

TOutcome<TEditFolder> ReadEditFolder(const std::string& dir, TEditScope scope, const std::string& label) {
    using TR = TOutcome<TEditFolder>;
    const std::optional<std::vector<std::string>> listed = ListDirectory(dir);
    if (!listed) return TR::Fail(label + " '" + dir + "' cannot be read");
    std::vector<std::string> names = *listed;
    // Sorted so that the order of Entries, and which bad name is reported first, do not depend on
    // how the directory lists them.
    std::sort(names.begin(), names.end());
    TEditFolder folder;
    folder.Dir = dir;
    folder.Scope = scope;
    std::map<std::string, std::string> byKey;  // our name -> the entry that claimed it
    for (const std::string& name : names) {
        TEditName claim = ClaimEditName(scope, name);
        const std::string path = dir + "/" + name;
        if (claim.Kind == TEditKind::None) {
            folder.NotRead.push_back(name + ": not read: not " + EditScopeHolds(scope));
            continue;
        }
        if (!claim.Exact) return TR::Fail(name + ": " + claim.Rule);
        if (IsFolderKind(claim.Kind)) {
            // A plain file under a folder's name is listed as not read instead of refused, and
            // folder kinds never reach the key check below.
            if (CheckDirectoryToRead(path)) {
                folder.Entries.push_back({name, path, std::move(claim)});
            } else {
                folder.NotRead.push_back(name + ": not read: not " + EditScopeHolds(scope));
            }
            continue;
        }
        if (const TStatus file = CheckFileToRead(path); !file)
            return TR::Fail(name + ": " + file.error() + "; " + WhoNeedsIt(claim.Kind));
        // The key alone counts, not the kind. With names A and B in sort order, try_emplace keeps
        // A and the message says "A and B". The key is copied here, before the claim is moved away
        // below.
        if (auto [at, added] = byKey.try_emplace(claim.Key, name); !added)
            return TR::Fail(at->second + " and " + name +
                            " are one file of the export in two spellings; keep the one to import");
        folder.Entries.push_back({name, path, std::move(claim)});
    }
    return folder;
}
