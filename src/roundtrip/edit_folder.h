// The registry of what an edit folder may hold. Every entry of the folder is
// claimed by exactly one kind, by its name (parsed in names/
// edit_folder_names.h), or named once as not read; a name that looks like
// one of ours but is not exactly one, two spellings of one file, and
// anything but a file (a directory, a pipe, a dangling link) where a file
// of ours belongs are refused, so no edit is passed over in silence.
#pragma once

#include <string>
#include <vector>

#include "base/outcome.h"
#include "names/edit_folder_names.h"

struct TEditEntry {
    std::string Name;  // as it stands in the folder
    std::string Path;
    TEditName Claim;
};

struct TEditFolder {
    std::string Dir;
    TEditScope Scope = TEditScope::Levels;
    std::vector<TEditEntry> Entries;   // the claimed entries, in name order
    std::vector<std::string> NotRead;  // "notes.txt: not read: ...", one line per entry nothing claims

    bool Holds(TEditKind kind) const;
    // The claimed entry of our name `key` (as ClaimEditName gives it), or null.
    const TEditEntry* Find(TEditKind kind, const std::string& key) const;
};

// The entries of dir read in the scope (`label` names dir when it cannot be
// listed: "INDIR"). Refused, naming the entry: a name
// that only looks like ours, two entries for one of our names, an entry of
// our name that is no file (or, for a folder of a level folder, no folder).
TOutcome<TEditFolder> ReadEditFolder(const std::string& dir, TEditScope scope, const std::string& label);

// An entry named as not read after the folder was claimed (a file of a
// kind the game has none of); its line as in TEditFolder::NotRead.
std::string NotReadLine(const TEditEntry& entry, const std::string& why);
