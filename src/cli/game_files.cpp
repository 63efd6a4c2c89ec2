/*
 * Compares directories and writes a group of files by staging and renaming. Each file is first
 * written in full beside its final name; only then are old files moved aside and new ones renamed
 * into place, one by one. A list of placements records how far each file got, and on a failure it
 * is walked backwards to restore the directory.
 */
#include "cli/game_files.h"

#include <filesystem>
#include <memory>

#include "platform/atomic_file.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

bool SameDirectory(const std::string& a, const std::string& b) {
    std::error_code ec;
    // This asks the file system, so links and different spellings of one directory match. It
    // cannot confirm a directory that does not exist yet; the comparison of normalized paths below
    // covers that.
    if (fs::equivalent(a, b, ec)) return true;
    auto norm = [](const std::string& p) {
        std::error_code e;
        fs::path w = fs::weakly_canonical(p, e);
        // Links are resolved in the part of the path that exists; when that fails, the path is
        // normalized as text alone. Trailing slashes go afterwards, so "/a/out/" equals "/a/out",
        // while a lone "/" stays.
        std::string s = (e ? fs::path(p).lexically_normal() : w).string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    return norm(a) == norm(b);
}

namespace {
// The steps of putting the written files in place, undone in reverse when
// one fails.
struct TPlacement {
    std::string Final, Staged, SetAside;  // SetAside "" when no file was there
    // Set once the staged file has taken the final name. Until then a file under that name is the
    // user's old one, which Undo must not remove.
    bool Placed = false;
};

Status PlaceAll(const std::string& dir, const std::vector<TOutputFile>& files);

void Undo(std::vector<TPlacement>& placements) {
    std::error_code ec;
    for (auto p = placements.rbegin(); p != placements.rend(); ++p) {
        if (p->Placed) fs::remove(p->Final, ec);
        // The new file is removed first, then the old one gets its name back. The staged name is
        // cleared last, which does nothing for a file already placed.
        if (!p->SetAside.empty()) fs::rename(p->SetAside, p->Final, ec);
        fs::remove(p->Staged, ec);
    }
}
}  // namespace

Status WriteAll(const std::string& dir, const std::vector<TOutputFile>& files) {
    // Asked before the directory is created, as afterwards it would exist in either case.
    const bool existed = GetPathType(dir) != PathType::None;
    if (!CreateDirectories(dir)) return Status::Fail("cannot create the directory '" + dir + "'");
    Status written = PlaceAll(dir, files);
    // A directory made for files that were not written goes again.
    std::error_code ec;
    // This removes only an empty directory, so anything else that is in it by then keeps it.
    if (!written && !existed) fs::remove(dir, ec);
    return written;
}

namespace {
Status PlaceAll(const std::string& dir, const std::vector<TOutputFile>& files) {
    // A name taken by anything but a file cannot be replaced: refused before
    // anything is written.
    for (const TOutputFile& f : files) {
        const std::string path = dir + "/" + f.Name;
        const PathType type = GetPathType(path);
        if (type != PathType::None && type != PathType::File)
            return Status::Fail(path + ": is not a file, so it cannot be replaced");
    }
    std::vector<TPlacement> placements;
    for (const TOutputFile& f : files) {
        TPlacement p;
        p.Final = dir + "/" + f.Name;
        // Staged in the target directory itself, so that the later rename stays within one file
        // system. A file "A.DAT" waits as ".A.DAT.quillmap-new".
        p.Staged = dir + "/." + f.Name + ".quillmap-new";
        if (FileWriteResult error = WriteFileAtomic(p.Staged, f.Bytes)) {
            Undo(placements);
            return Status::Fail(p.Final + ": " + error->Reason);
        }
        placements.push_back(p);
    }
    for (TPlacement& p : placements) {
        std::error_code ec;
        if (GetPathType(p.Final) == PathType::File) {
            p.SetAside = dir + "/." + FileNameOf(p.Final) + ".quillmap-old";
            fs::rename(p.Final, p.SetAside, ec);
            if (ec) {
                // The old file is still under its own name. With the field left set, Undo could
                // move a leftover of an earlier run over it.
                p.SetAside.clear();
                Undo(placements);
                return Status::Fail(p.Final + ": " + ec.message());
            }
        }
        fs::rename(p.Staged, p.Final, ec);
        if (ec) {
            Undo(placements);
            return Status::Fail(p.Final + ": " + ec.message());
        }
        p.Placed = true;
    }
    std::error_code ec;
    // The old files are needed for Undo until the last new one is in place. A failure to delete
    // one does not fail the import, as the new files are complete.
    for (const TPlacement& p : placements)
        if (!p.SetAside.empty()) fs::remove(p.SetAside, ec);
    return Status::Ok();
}
}  // namespace
