// Files written whole or not at all. The bytes go to a temporary file beside
// the final name (same directory, so the rename stays on one file system);
// every write, the flush and the close are checked, and only a file that was
// written completely is renamed to its final name. On any failure the
// temporary is removed and an existing file of the final name stays as it
// was, so a full disk or an unwritable directory never leaves an empty or
// truncated file behind, and the caller learns which file failed and why:
// every write gives a Status whose reason is "<path>: <the system's words>".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stream.h"
#include "base/outcome.h"

// The failure of writing the file `path` (the final name that was asked
// for): reason is the system's words, e.g. "No space left on device". The
// one form of these messages, path + ": " + reason, for standard error, the
// log and message boxes.
TStatus FileWriteFailure(const std::string& path, const std::string& reason);
// The system's words alone of such a failure for `path` (for messages that
// name the file their own way).
std::string FileWriteReason(const TStatus& failure, const std::string& path);

// Writes the bytes as the file `path` (replacing it when it exists).
TStatus WriteFileAtomic(const std::string& path, const void* data, size_t size);
TStatus WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
TStatus WriteFileAtomic(const std::string& path, std::string_view text);

// The same as a Stream, for writers that produce a file piece by piece or
// seek back and read what they wrote (chunk checksums). A failed write is
// remembered rather than raised: the writer carries on undisturbed (its
// output is discarded) and Commit reports the first failure. Commit must be
// called to keep the file; Close, Abandon or the destructor without a
// Commit remove the temporary.
class TAtomicFileWriter final : public TStream {
public:
    // sync: also push the bytes to the device before the rename. The batch
    // writes hundreds of files, and file systems report a lack of space at
    // write time (block reservation) or at close (network file systems), so
    // the default checks those and leaves durability to the system.
    explicit TAtomicFileWriter(std::string path, bool sync = false);
    ~TAtomicFileWriter() override;
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    const std::string& Path() const { return path_; }
    // No failure so far (the temporary is open and every write went through).
    bool Ok() const { return status_.ok(); }
    // Flushes, closes and renames the temporary to the final name; the first
    // failure of the whole write when there was one (the temporary is then
    // removed). A second call returns the first call's result.
    TStatus Commit();
    // Drops what was written: the temporary is removed, the final name untouched.
    void Abandon();

    bool Eof() override;
    int64_t Pos() override;
    int64_t Size() override;
    int64_t Seek(int64_t pos) override;
    int Flush() override;
    void Close() override;  // Abandon unless committed
    int64_t Read(void* dest, int64_t count) override;
    int64_t Write(const void* src, int64_t count) override;

private:
    void Fail(int err);
    void RemoveTemporary();

    std::string path_;
    std::string temp_;
    bool sync_;
    std::FILE* f_ = nullptr;
    bool done_ = false;
    TStatus status_;
};

// Removes the temporaries of writes into dir that a killed process left
// (".NAME.PID-N.tmp" whose process no longer runs); the count removed. Every
// writer does this once per directory per process, before its first file
// there, so the next run clears what a killed one left.
int RemoveStaleTemporaries(const std::string& dir);

// The steps of a file write, for injected failures in tests.
enum class TFileWriteStep { Open, Write, Close, Rename };
// For tests: consulted (from any thread) before each step of every atomic
// write with the final path; a non-zero errno value makes that step fail with
// it, e.g. ENOSPC at Close for a disk that fills up while the file is
// written. An empty function removes the hook.
using TFileWriteFault = std::function<int(const std::string& path, TFileWriteStep step)>;
void SetFileWriteFault(TFileWriteFault fault);
