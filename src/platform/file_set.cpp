#include "platform/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <compare>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "platform/fs.h"

namespace {

constexpr const char* kNewSuffix = ".quillmap-new";
constexpr const char* kOldSuffix = ".quillmap-old";
constexpr const char* kRecordHeader = "quillmap file set 2";

std::mutex& FaultMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const TFileSetFault>& FaultHook() {
    static std::shared_ptr<const TFileSetFault> hook;
    return hook;
}

std::string ReasonOf(int err) { return std::error_code(err, std::generic_category()).message(); }

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The system calls of one run, each first offered to the test hook. Every
// call returns 0 or an errno value.
class TSteps {
public:
    TSteps() {
        std::lock_guard lock(FaultMutex());
        hook_ = FaultHook();
    }
    int Fault() {
        const int step = step_++;
        return hook_ && *hook_ ? (*hook_)(step) : 0;
    }
    int Rename(const std::string& from, const std::string& to) {
        if (int err = Fault()) return err;
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
    int Unlink(const std::string& path) {
        if (int err = Fault()) return err;
        return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
    }
    int SyncDir(const std::string& dir) {
        if (int err = Fault()) return err;
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        // Some file systems cannot sync a directory; the renames stand anyway.
        const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
        ::close(fd);
        return err;
    }
    // The bytes as the file path (created or emptied), synced and closed.
    int WriteFile(const std::string& path, const void* data, size_t size) {
        if (int err = Fault()) return err;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) return errno;
        int err = 0;
        const auto* p = static_cast<const uint8_t*>(data);
        // In pieces, so that a disk that fills at any point is one of the
        // failures the hook can stand for.
        constexpr size_t kPiece = 64 * 1024;
        while (size > 0 && err == 0) {
            if ((err = Fault())) break;
            const ssize_t n = ::write(fd, p, size < kPiece ? size : kPiece);
            if (n < 0) {
                if (errno != EINTR) err = errno;
                continue;
            }
            if (n == 0) err = ENOSPC;
            p += n;
            size -= static_cast<size_t>(n);
        }
        if (err == 0) err = Fault();
        if (err == 0 && ::fsync(fd) != 0) err = errno;
        if (err == 0) err = Fault();
        // The close reports what a network file system could not store.
        if (::close(fd) != 0 && err == 0) err = errno;
        return err;
    }

private:
    std::shared_ptr<const TFileSetFault> hook_;
    int step_ = 0;
};

struct TFileId {
    dev_t Dev;
    ino_t Ino;
    auto operator<=>(const TFileId&) const = default;
};

std::optional<TFileId> IdOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return TFileId{st.st_dev, st.st_ino};
}

std::string DirOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NewName(const std::string& name) { return "." + name + kNewSuffix; }
std::string OldName(const std::string& name) { return "." + name + kOldSuffix; }

// The lock of a directory for one run: the lock file, held while it exists
// under its name. It is removed before it is let go; a run that took the
// file just before the removal sees that its file is no longer the one of
// that name and takes the new one.
class TDirLock {
public:
    TStatus Take(const std::string& dir) {
        path_ = dir + "/" + kFileSetLock;
        for (int attempt = 0; attempt < 100; ++attempt) {
            fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd_ < 0) return TStatus::Fail(path_ + ": cannot be created: " + ReasonOf(errno));
            if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                ::close(fd_);
                fd_ = -1;
                if (err == EWOULDBLOCK)
                    return TStatus::Fail("another quillmap run is writing into '" + dir + "' (it holds " + path_ +
                                         "); run again when it has finished");
                return TStatus::Fail(path_ + ": cannot be locked: " + ReasonOf(err));
            }
            struct stat held {
            }, named{};
            if (::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                return TStatus::Ok();
            ::close(fd_);
            fd_ = -1;
        }
        return TStatus::Fail(path_ + ": cannot be locked: it keeps being replaced");
    }
    ~TDirLock() {
        if (fd_ < 0) return;
        ::unlink(path_.c_str());
        ::close(fd_);
    }

private:
    std::string path_;
    int fd_ = -1;
};

using TRecordEntry = TFileSetEntry;

// The record names a handful of files; anything far larger is not one.
constexpr size_t kMaxRecordBytes = 64 * 1024;

std::string RecordText(const std::vector<TRecordEntry>& entries) {
    std::string text = std::string(kRecordHeader) + "\n";
    for (const TRecordEntry& e : entries)
        text += std::string(e.HadFile ? "old " : "new ") + std::to_string(e.Dev) + " " + std::to_string(e.Ino) + " " +
                e.Name + "\n";
    return text;
}

// The record's text, read only from a plain file: a pipe of its name would
// block the run (holding the lock) and a link may lead anywhere, so either
// is refused and left where it is.
TOutcome<std::vector<TRecordEntry>> ReadRecord(const std::string& path) {
    using TR = TOutcome<std::vector<TRecordEntry>>;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP)
            return TR::Fail(path +
                            ": is a link, not the record of an interrupted run of quillmap; it is left alone: "
                            "remove it and run again");
        return TR::Fail(path + ": the record of an interrupted run cannot be read: " + ReasonOf(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return TR::Fail(path +
                        ": is no file, so it is not the record of an interrupted run of quillmap; it is left "
                        "alone: remove it and run again");
    }
    std::string text;
    char buf[4096];
    ssize_t n;
    while (text.size() <= kMaxRecordBytes && (n = ::read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return ParseFileSetRecord(text, path);
}

std::optional<TFileId> LinkIdOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return TFileId{st.st_dev, st.st_ino};
}

// Whether the record's entries name only what its run left: a name put
// back is a set-aside copy that is still the file the run found there, a
// name removed is still the file the run staged. A record written by hand or
// left from another directory names files of the user's, and is never
// acted on.
TStatus CheckRecordEntries(const std::string& dir, const std::string& record,
                           const std::vector<TRecordEntry>& entries) {
    std::set<std::string> seen;
    for (const TRecordEntry& e : entries) {
        const std::string ours = e.HadFile ? OldName(e.Name) : e.Name;
        const std::optional<TFileId> id = LinkIdOf(dir + "/" + ours);
        const bool twice = !seen.insert(e.Name).second;
        if (twice || (id && *id != TFileId{static_cast<dev_t>(e.Dev), static_cast<ino_t>(e.Ino)}))
            return TStatus::Fail(record + ": the record of an interrupted run names " + e.Name +
                                 ", which is not a file that run wrote, so nothing is put back or removed; if the "
                                 "files beside it are the ones you want, remove the record and run again");
    }
    return TStatus::Ok();
}

// Whether name is one of this writer's temporaries: a set member's staged or
// set-aside copy, the record's own temporary, or the temporary of an atomic
// file write of any of them.
bool IsTemporary(const std::string& name) {
    if (name.empty() || name[0] != '.') return false;
    if (name == std::string(kFileSetRecord) + kNewSuffix) return true;
    return EndsWith(name, kNewSuffix) || EndsWith(name, kOldSuffix);
}

// Puts back what the record says was there and removes every temporary.
TStatus Recover(TSteps& steps, const std::string& dir) {
    const std::string record = dir + "/" + kFileSetRecord;
    struct stat st {};
    if (::lstat(record.c_str(), &st) == 0) {
        const auto entries = QUILL_TRY(ReadRecord(record));
        QUILL_TRY(CheckRecordEntries(dir, record, entries));
        for (const TRecordEntry& e : entries) {
            const std::string final = dir + "/" + e.Name, old = dir + "/" + OldName(e.Name);
            int err = 0;
            if (e.HadFile) {
                // Not set aside yet: the old file still has its name.
                if (::lstat(old.c_str(), &st) == 0) err = steps.Rename(old, final);
            } else {
                err = steps.Unlink(final);
            }
            if (err) return TStatus::Fail(final + ": cannot be put back as it was: " + ReasonOf(err));
        }
        if (int err = steps.SyncDir(dir)) return TStatus::Fail(dir + ": " + ReasonOf(err));
        if (int err = steps.Unlink(record)) return TStatus::Fail(record + ": " + ReasonOf(err));
    }
    // Without a record every set-aside copy belongs to a set that was whole.
    DIR* d = ::opendir(dir.c_str());
    if (!d) return TStatus::Fail(dir + ": cannot be read: " + ReasonOf(errno));
    std::vector<std::string> temporaries;
    while (const dirent* e = ::readdir(d))
        if (IsTemporary(e->d_name)) temporaries.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& t : temporaries)
        if (int err = steps.Unlink(dir + "/" + t))
            return TStatus::Fail(dir + "/" + t + ": a temporary file cannot be removed: " + ReasonOf(err));
    return TStatus::Ok();
}

TStatus CheckNames(const std::vector<TOutputFile>& files) {
    std::set<std::string> seen;
    for (const TOutputFile& f : files) {
        if (f.Name.empty() || f.Name[0] == '.' || f.Name.find('/') != std::string::npos ||
            f.Name.find('\n') != std::string::npos)
            return TStatus::Fail("'" + f.Name + "' is not a plain file name, so it is not written");
        if (!seen.insert(f.Name).second) return TStatus::Fail(f.Name + ": is twice in one set of files");
    }
    return TStatus::Ok();
}

// The set written and renamed into dir (locked and recovered).
TStatus Replace(TSteps& steps, const std::string& dir, const std::vector<TOutputFile>& files) {
    auto removeStaged = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) ::unlink((dir + "/" + NewName(files[i].Name)).c_str());
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string staged = dir + "/" + NewName(files[i].Name);
        if (int err = steps.WriteFile(staged, files[i].Bytes.data(), files[i].Bytes.size())) {
            removeStaged(i + 1);
            return TStatus::Fail(dir + "/" + files[i].Name + ": " + ReasonOf(err));
        }
    }
    // The record first: from here on a kill leaves what the next run needs.
    // Each name with the identity of the file the recovery may act on: the
    // one there now (set aside, and put back) or the one staged (renamed to
    // the name, and removed).
    std::vector<TRecordEntry> entries;
    for (const TOutputFile& f : files) {
        const std::optional<TFileId> there = LinkIdOf(dir + "/" + f.Name);
        const std::optional<TFileId> staged = LinkIdOf(dir + "/" + NewName(f.Name));
        const std::optional<TFileId> id = there ? there : staged;
        entries.push_back({f.Name, there.has_value(), id ? static_cast<uint64_t>(id->Dev) : 0,
                           id ? static_cast<uint64_t>(id->Ino) : 0});
    }
    const std::string record = dir + "/" + kFileSetRecord, recordNew = record + kNewSuffix;
    const std::string text = RecordText(entries);
    int err = steps.WriteFile(recordNew, text.data(), text.size());
    if (!err) err = steps.Rename(recordNew, record);
    if (!err) err = steps.SyncDir(dir);
    if (err) {
        ::unlink(recordNew.c_str());
        ::unlink(record.c_str());
        removeStaged(files.size());
        return TStatus::Fail(record + ": " + ReasonOf(err));
    }
    std::string failed;
    for (const TRecordEntry& e : entries) {
        const std::string final = dir + "/" + e.Name;
        if (e.HadFile && (err = steps.Rename(final, dir + "/" + OldName(e.Name)))) {
            failed = final;
            break;
        }
        if ((err = steps.Rename(dir + "/" + NewName(e.Name), final))) {
            failed = final;
            break;
        }
    }
    if (!err && (err = steps.SyncDir(dir))) failed = dir;
    // The new set counts once its record is gone.
    if (!err && (err = steps.Unlink(record))) failed = record;
    if (err) {
        const TStatus undone = Recover(steps, dir);
        std::string why = failed + ": " + ReasonOf(err);
        if (!undone) why += "; " + undone.error();
        return TStatus::Fail(why);
    }
    // The set-aside copies are leftovers now; one that stays goes with the
    // next run.
    steps.SyncDir(dir);
    for (const TRecordEntry& e : entries)
        if (e.HadFile) steps.Unlink(dir + "/" + OldName(e.Name));
    return TStatus::Ok();
}

}  // namespace

TOutcome<std::vector<TFileSetEntry>> ParseFileSetRecord(std::string_view text, const std::string& path) {
    auto bad = [&] {
        return TOutcome<std::vector<TFileSetEntry>>::Fail(
            path +
            ": the record of an interrupted run is damaged, so the set beside it cannot be put back; "
            "remove the directory's files and write them again");
    };
    if (text.size() > kMaxRecordBytes) return bad();
    std::vector<TFileSetEntry> entries;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return bad();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != kRecordHeader) return bad();
            first = false;
            continue;
        }
        TFileSetEntry e;
        if (line.starts_with("old ")) e.HadFile = true;
        else if (!line.starts_with("new ")) return bad();
        std::string_view rest = line.substr(4);
        for (uint64_t* field : {&e.Dev, &e.Ino}) {
            const size_t space = rest.find(' ');
            if (space == 0 || space == std::string_view::npos || space > 19) return bad();
            uint64_t value = 0;
            for (char c : rest.substr(0, space)) {
                if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return bad();
                value = value * 10 + static_cast<uint64_t>(c - '0');
            }
            *field = value;
            rest.remove_prefix(space + 1);
        }
        e.Name = std::string(rest);
        if (e.Name.empty() || e.Name.find('/') != std::string::npos || e.Name[0] == '.' ||
            e.Name.find('\0') != std::string::npos)
            return bad();
        entries.push_back(std::move(e));
    }
    if (first) return bad();
    return entries;
}

void SetFileSetFault(TFileSetFault fault) {
    std::lock_guard lock(FaultMutex());
    FaultHook() = fault ? std::make_shared<const TFileSetFault>(std::move(fault)) : nullptr;
}

TStatus CheckNotInput(const std::string& dir, const std::vector<TOutputFile>& files,
                      const std::vector<std::string>& inputs) {
    const std::optional<TFileId> dirId = IdOf(dir);
    if (!dirId) return TStatus::Ok();
    std::set<TFileId> inputIds;
    for (const std::string& input : inputs) {
        if (auto id = IdOf(input)) inputIds.insert(*id);
        if (IdOf(DirOf(input)) == dirId)
            return TStatus::Fail("'" + dir + "' is the directory of the game's file " + input +
                                 "; the game's files are never replaced, choose another");
    }
    for (const TOutputFile& f : files) {
        const std::string path = dir + "/" + f.Name;
        if (auto id = IdOf(path); id && inputIds.count(*id))
            return TStatus::Fail(path +
                                 ": is one of the game's own files (reached through a link); the game's "
                                 "files are never replaced, choose another directory");
    }
    return TStatus::Ok();
}

TStatus RecoverFileSet(const std::string& dir) {
    TDirLock lock;
    if (TStatus taken = lock.Take(dir); !taken) return taken;
    TSteps steps;
    return Recover(steps, dir);
}

TStatus WriteFileSet(const std::string& dir, const std::vector<TOutputFile>& files,
                     const std::vector<std::string>& inputs) {
    if (TStatus names = CheckNames(files); !names) return names;
    if (TStatus notInput = CheckNotInput(dir, files, inputs); !notInput) return notInput;
    // A name taken by anything but a file cannot be replaced: refused before
    // anything is written.
    for (const TOutputFile& f : files) {
        const std::string path = dir + "/" + f.Name;
        const TPathType type = GetPathType(path);
        if (type != TPathType::None && type != TPathType::File)
            return TStatus::Fail(path + ": is not a file, so it cannot be replaced");
    }
    const bool existed = GetPathType(dir) != TPathType::None;
    QUILL_TRY(CreateDirectories(dir));
    TStatus written = TStatus::Ok();
    {
        TDirLock lock;
        written = lock.Take(dir);
        TSteps steps;
        if (written) written = Recover(steps, dir);
        if (written) written = Replace(steps, dir, files);
    }
    // A directory made for files that were not written goes again.
    if (!written && !existed) ::rmdir(dir.c_str());
    return written;
}
