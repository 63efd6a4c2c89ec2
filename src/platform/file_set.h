// A set of files that belong together (a map file and its header, an
// archive and its header and dictionary) replaced in one directory as one:
// afterwards the directory holds the whole new set or the whole old one,
// never a new file beside an old one, even when the disk fills up, a write
// fails or the process is killed between two renames.
//
// How: a lock file (.quillmap-lock, held with flock, so a killed run never
// leaves a stale lock) keeps a second run out of the directory. Every file is
// first written whole under a hidden temporary name (.NAME.quillmap-new),
// each write, sync and close checked. Then a small record of the set
// (.quillmap-set: which names had a file before) is put in place, and only
// then the old files are set aside (.NAME.quillmap-old) and the new ones
// renamed to their names. Removing the record is the moment the new set
// counts; the set-aside copies go after it. A run that dies while the record
// is there left a set half replaced: the next run into the directory puts the
// set-aside copies back and removes the new names that had no file before, so
// the old set is whole again; every temporary of a killed run is recognised
// by its name and removed. A reader that finds .quillmap-set knows the set
// beside it is not whole.
//
// Files are never written over an input: every name to be written is
// compared by identity (device and inode) with every input file, so a path
// through symbolic or hard links to one of them is refused before anything is
// written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"

struct TOutputFile {
    std::string Name;  // a plain file name: no directory, not hidden
    std::vector<uint8_t> Bytes;
};

// The names the set writer gives its own files in a directory.
inline constexpr const char* kFileSetLock = ".quillmap-lock";
inline constexpr const char* kFileSetRecord = ".quillmap-set";

// Writes every file into dir (created when missing, and removed again when
// nothing could be written into it). inputs: files that must not be
// replaced, by any path. On failure nothing of the new set is left, the old
// files are as they were, and the reason names the file.
TStatus WriteFileSet(const std::string& dir, const std::vector<TOutputFile>& files,
                     const std::vector<std::string>& inputs);

// What a run killed while it wrote into dir left there: the old set put
// back whole and every temporary removed (under the lock, as WriteFileSet
// does first). Ok when there was nothing to do.
TStatus RecoverFileSet(const std::string& dir);

// The failure when a name to be written in dir is, by identity, one of the
// inputs or dir is the directory of one; Ok otherwise (also when dir does
// not exist yet).
TStatus CheckNotInput(const std::string& dir, const std::vector<TOutputFile>& files,
                      const std::vector<std::string>& inputs);

// One name of a set's record: whether a file of that name was there before.
struct TFileSetEntry {
    std::string Name;
    bool HadFile = false;
    // The identity (device, inode) of the file a recovery acts on: the one
    // found under the name (set aside as .NAME.quillmap-old) or, for a name
    // that had none, the one staged for it.
    uint64_t Dev = 0, Ino = 0;
};
// The record's text as the writer makes it: a first line naming the form,
// then "old DEV INO NAME" or "new DEV INO NAME" a line. The failure (starting with path)
// for any other text: a record that is not understood is never acted on.
TOutcome<std::vector<TFileSetEntry>> ParseFileSetRecord(std::string_view text, const std::string& path);

// For tests: consulted before every system call the set writer makes (open,
// write, sync, close, rename, unlink), numbered from 0 for each
// WriteFileSet/RecoverFileSet call; a non-zero errno value makes that call
// fail with it. A test that ends the process in the hook sees a kill at that
// call. An empty function removes the hook.
using TFileSetFault = std::function<int(int step)>;
void SetFileSetFault(TFileSetFault fault);
