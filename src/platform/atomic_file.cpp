/*
 * Carries a file write through a chain of steps that share one status: the constructor opens a
 * uniquely named temporary beside the target, reads and writes go through a stdio stream on it,
 * and Commit flushes, closes and renames. The first error stays in that status and stops later
 * writes and the rename, so callers need only look at Commit's result. The WriteFileAtomic
 * overloads run this sequence in one call. A process-wide hook behind a mutex can make steps fail.
 */
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace {

std::mutex& FaultMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const TFileWriteFault>& FaultHook() {
    static std::shared_ptr<const TFileWriteFault> hook;
    return hook;
}

int InjectedFault(const std::string& path, TFileWriteStep step) {
    std::shared_ptr<const TFileWriteFault> hook;
    {
        // Only the pointer is copied under the lock. The call runs outside it, so a hook may
        // itself call SetFileWriteFault without deadlock, and a hook replaced meanwhile lives
        // until its call returns.
        std::lock_guard lock(FaultMutex());
        hook = FaultHook();
    }
    return hook && *hook ? (*hook)(path, step) : 0;
}

std::string ReasonOf(int err) { return std::error_code(err, std::generic_category()).message(); }

// A name beside the final one that no other writer (thread or process) picks:
// hidden, with the process id and a counter. Long names are cut so the
// temporary stays within the file system's name limit.
std::string TemporaryNameFor(const std::string& path) {
    // In process 812 the first temporary for "out/a.wav" is "out/.a.wav.812-0.tmp".
    static std::atomic<unsigned long> counter{0};
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + name.substr(0, 64) + "." + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".tmp";
}

// The process id in a temporary's name ".NAME.PID-N.tmp", or 0 when the
// name is not one of these temporaries.
long TemporaryOwner(const std::string& name) {
    const std::string tail = ".tmp";
    // The name is parsed from its end, because NAME may itself hold dots, dashes and digits. In
    // ".a.wav.812-0.tmp" end is 12, dash stops at 11 and pidStart at 7, which yields 812. The
    // length test also keeps the subtraction from wrapping.
    if (name.size() < 8 || name[0] != '.' || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return 0;
    const size_t end = name.size() - tail.size();
    size_t dash = end;
    while (dash > 0 && std::isdigit(static_cast<unsigned char>(name[dash - 1]))) --dash;
    if (dash == end || dash == 0 || name[dash - 1] != '-') return 0;
    size_t pidStart = dash - 1;
    while (pidStart > 0 && std::isdigit(static_cast<unsigned char>(name[pidStart - 1]))) --pidStart;
    // The dot before the process id must not be the leading one, and nine digits at most keep the
    // number within long and a 32-bit pid_t.
    if (pidStart == dash - 1 || pidStart < 2 || name[pidStart - 1] != '.' || dash - 1 - pidStart > 9) return 0;
    return std::stol(name.substr(pidStart, dash - 1 - pidStart));
}

// Each directory is looked at once per process, when the first file is
// written into it.
void RemoveStaleTemporariesOnce(const std::string& dir) {
    static std::mutex m;
    static std::set<std::string> done;
    {
        // The lock covers the set alone, so a slow directory scan doesn't hold up writers in other
        // directories.
        std::lock_guard lock(m);
        if (!done.insert(dir).second) return;
    }
    RemoveStaleTemporaries(dir);
}

}  // namespace

int RemoveStaleTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    // Names are gathered first and unlinked after closedir, so the directory isn't changed while
    // it is being read. Signal 0 only probes: a process that exists but belongs to another user
    // gives EPERM, not ESRCH, and its file stays.
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const long owner = TemporaryOwner(e->d_name);
        // A process that no longer runs: its write was cut off.
        if (owner > 0 && owner != ::getpid() && ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH)
            stale.emplace_back(e->d_name);
    }
    ::closedir(d);
    int removed = 0;
    for (const std::string& name : stale)
        if (::unlink(((dir.empty() ? std::string(".") : dir) + "/" + name).c_str()) == 0) ++removed;
    return removed;
}

TStatus FileWriteFailure(const std::string& path, const std::string& reason) {
    return TStatus::Fail(path + ": " + reason);
}

// Text that doesn't start with this path comes back whole.
std::string FileWriteReason(const TStatus& failure, const std::string& path) {
    const std::string& text = failure.error();
    const std::string prefix = path + ": ";
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

void SetFileWriteFault(TFileWriteFault fault) {
    std::lock_guard lock(FaultMutex());
    FaultHook() = fault ? std::make_shared<const TFileWriteFault>(std::move(fault)) : nullptr;
}

TAtomicFileWriter::TAtomicFileWriter(std::string path, bool sync) : path_(std::move(path)), sync_(sync) {
    // Such a path names no file. The stream stays null, so later writes are dropped and Commit
    // returns this failure.
    if (path_.empty() || path_.back() == '/') {
        Fail(EISDIR);
        return;
    }
    if (int err = InjectedFault(path_, TFileWriteStep::Open)) {
        Fail(err);
        return;
    }
    {
        const auto slash = path_.find_last_of('/');
        // For "/x" the part before the slash is empty, which would mean the current directory, so
        // the root is passed explicitly.
        RemoveStaleTemporariesOnce(slash == std::string::npos ? "" : slash == 0 ? "/" : path_.substr(0, slash));
    }
    temp_ = TemporaryNameFor(path_);
    // O_EXCL refuses a name that already exists instead of overwriting it, and O_RDWR is needed
    // because Read works on the same stream.
    const int fd = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        // With the name cleared, RemoveTemporary can't unlink a file this writer didn't create.
        temp_.clear();
        Fail(err);
        return;
    }
    f_ = ::fdopen(fd, "w+b");
    if (!f_) {
        // Saved first, since close and unlink may change errno.
        const int err = errno;
        ::close(fd);
        RemoveTemporary();
        Fail(err);
    }
}

TAtomicFileWriter::~TAtomicFileWriter() { Abandon(); }

void TAtomicFileWriter::Fail(int err) {
    // Later errors are often consequences of the first, so they don't replace it. A zero errno,
    // possible after a stdio failure, becomes EIO.
    if (status_.ok()) status_ = FileWriteFailure(path_, ReasonOf(err != 0 ? err : EIO));
}

void TAtomicFileWriter::RemoveTemporary() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

void TAtomicFileWriter::Abandon() {
    // A Commit after Abandon thus returns a failure. After a Commit nothing is left to close or
    // unlink, so the destructor changes nothing.
    if (!done_) Fail(ECANCELED);
    if (f_) std::fclose(f_);
    f_ = nullptr;
    RemoveTemporary();
    done_ = true;
}

TStatus TAtomicFileWriter::Commit() {
    if (done_) return status_;
    done_ = true;
    if (f_ && status_.ok()) {
        // Cleared so that a stale value from an earlier call isn't reported as the cause.
        errno = 0;
        if (std::fflush(f_) != 0 || std::ferror(f_)) Fail(errno);
        if (status_.ok() && sync_ && ::fsync(::fileno(f_)) != 0) Fail(errno);
        if (status_.ok())
            if (int err = InjectedFault(path_, TFileWriteStep::Close)) Fail(err);
    }
    if (f_) {
        // The close reports what a network file system could not store.
        if (std::fclose(f_) != 0) Fail(errno);
        // The stream is gone even when fclose fails, so it must not be closed again.
        f_ = nullptr;
    }
    if (status_.ok())
        if (int err = InjectedFault(path_, TFileWriteStep::Rename)) Fail(err);
    if (status_.ok() && ::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
    if (!status_.ok()) RemoveTemporary();
    else temp_.clear();
    return status_;
}

bool TAtomicFileWriter::Eof() { return Pos() >= Size(); }

int64_t TAtomicFileWriter::Pos() { return f_ ? static_cast<int64_t>(::ftello(f_)) : 0; }

// Measures by seeking to the end and back, so the position is kept and buffered bytes count.
int64_t TAtomicFileWriter::Size() {
    if (!f_) return 0;
    const off_t here = ::ftello(f_);
    ::fseeko(f_, 0, SEEK_END);
    const off_t end = ::ftello(f_);
    ::fseeko(f_, here, SEEK_SET);
    return static_cast<int64_t>(end);
}

int64_t TAtomicFileWriter::Seek(int64_t pos) {
    if (!f_) return 0;
    ::fseeko(f_, static_cast<off_t>(pos < 0 ? 0 : pos), SEEK_SET);
    return Pos();
}

int TAtomicFileWriter::Flush() {
    if (!f_ || !status_.ok()) return 0;
    errno = 0;
    if (std::fflush(f_) != 0) {
        Fail(errno);
        return -1;
    }
    return 0;
}

void TAtomicFileWriter::Close() {
    if (!done_) Abandon();
}

// The stream is open for update, so C requires a Seek or Flush between a Write and a following
// Read. A short read returns fewer bytes and leaves the status alone.
int64_t TAtomicFileWriter::Read(void* dest, int64_t count) {
    if (!f_ || count <= 0) return 0;
    return static_cast<int64_t>(std::fread(dest, 1, static_cast<size_t>(count), f_));
}

int64_t TAtomicFileWriter::Write(const void* src, int64_t count) {
    if (count <= 0) return 0;
    // After a failure the rest is accepted and dropped: the writer finishes
    // its pass and Commit reports the failure.
    if (!f_ || !status_.ok()) return count;
    if (int err = InjectedFault(path_, TFileWriteStep::Write)) {
        Fail(err);
        return count;
    }
    errno = 0;
    const size_t n = std::fwrite(src, 1, static_cast<size_t>(count), f_);
    if (n != static_cast<size_t>(count)) Fail(errno);
    return count;
}

TStatus WriteFileAtomic(const std::string& path, const void* data, size_t size) {
    TAtomicFileWriter out(path);
    // With size 0 data may be null. Commit still creates an empty file.
    if (size > 0) out.Write(data, static_cast<int64_t>(size));
    return out.Commit();
}

TStatus WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteFileAtomic(path, bytes.data(), bytes.size());
}

TStatus WriteFileAtomic(const std::string& path, std::string_view text) {
    return WriteFileAtomic(path, text.data(), text.size());
}
