/*
 * Checks that a file written under a temporary name reaches its final name whole or not at all.
 * The tests write through the one-call function or the stream writer, then compare the returned
 * status, the content under the final name and the temporaries left in the directory. Failures
 * come from a hook that returns an errno for a chosen step, or from the file system itself: a
 * missing directory, a full disk, a read-only mount. The disk tests skip themselves where mounting
 * is not permitted.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/fs.h"
#include "scratch_disk.h"
#include "test_support.h"

namespace {

// Byte i is i * 7 + 1 cut to eight bits: 1, 8, 15, and at i = 37 the sum 260 wraps to 4. The
// pattern repeats only after 256 bytes, so most lost or shifted pieces show up in a comparison.
std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}

}  // namespace

TEST(AtomicFile, WritesWholeAndReplaces) {
    TTempDir dir;
    EXPECT_TRUE(WriteFileAtomic(dir / "a.bin", Bytes(5000)));
    EXPECT_EQ(ReadFileBytes(dir / "a.bin"), Bytes(5000));
    // Going from 5000 bytes to 5 would leave an old tail behind if the file were overwritten in
    // place.
    EXPECT_TRUE(WriteFileAtomic(dir / "a.bin", std::string_view("short")));
    EXPECT_EQ(ReadFileText(dir / "a.bin"), "short");
    // Empty content still has to create the file, with size 0.
    EXPECT_TRUE(WriteFileAtomic(dir / "empty.txt", std::string_view()));
    EXPECT_EQ(FileSize(dir / "empty.txt"), 0);
    EXPECT_TRUE(LeftoverTemporaries(dir.path()).empty());
}

// A failure at any step of the write: the caller hears which file and why,
// the final name keeps what it held before (here: nothing, or the old text),
// and no temporary stays behind.
TEST(AtomicFile, InjectedFailureAtEachStep) {
    struct TCase {
        TFileWriteStep Step;
        int Err;
        const char* Reason;
    };
    // Close appears with two errnos, so the reported reason has to come from the errno and not
    // from the step. The texts are the C library's own messages and must match exactly.
    const TCase cases[] = {
        {TFileWriteStep::Open, EACCES, "Permission denied"},
        {TFileWriteStep::Write, ENOSPC, "No space left on device"},
        {TFileWriteStep::Close, ENOSPC, "No space left on device"},
        {TFileWriteStep::Close, EIO, "Input/output error"},
        {TFileWriteStep::Rename, EXDEV, "Invalid cross-device link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reason);
        TTempDir dir;
        ASSERT_TRUE(WriteFileAtomic(dir / "old.txt", std::string_view("old")));
        // Set up after old.txt is written, because that write would fail under the hook too.
        // Returning 0 lets a step go ahead.
        TWriteFaultScope fault([&](const std::string&, TFileWriteStep step) { return step == c.Step ? c.Err : 0; });
        for (const char* name : {"new.bin", "old.txt"}) {
            const TStatus written = WriteFileAtomic(dir / name, Bytes(3000));
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error(), dir / name + ": " + c.Reason);
            // Given the same path, FileWriteReason yields the message without its "path: " prefix.
            EXPECT_EQ(FileWriteReason(written, dir / name), c.Reason);
        }
        EXPECT_EQ(GetPathType(dir / "new.bin"), TPathType::None);
        EXPECT_EQ(ReadFileText(dir / "old.txt"), "old");
        EXPECT_TRUE(LeftoverTemporaries(dir.path()).empty());
    }
}

TEST(AtomicFile, FailuresOfTheFileSystemItself) {
    TTempDir dir;
    const TStatus missing = WriteFileAtomic(dir / "no/such/dir/a.png", Bytes(10));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), dir / "no/such/dir/a.png" + ": No such file or directory");
    ASSERT_TRUE(CreateDirectories(dir / "sub"));
    // The target name is taken by a directory, which must survive; the path ending in a slash
    // below names no file at all.
    EXPECT_FALSE(WriteFileAtomic(dir / "sub", Bytes(10)));
    EXPECT_EQ(GetPathType(dir / "sub"), TPathType::Directory);
    EXPECT_FALSE(WriteFileAtomic(dir.path() + "/", Bytes(10)));
    EXPECT_TRUE(LeftoverTemporaries(dir.path()).empty());
}

TEST(AtomicFile, FullDisk) {
    TScratchDisk disk(TScratchDisk::TKind::Small, 64 * 1024);
    if (!disk.Usable()) GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
    EXPECT_TRUE(WriteFileAtomic(disk / "fits.bin", Bytes(8000)));
    // 200 * 1024 is 204800 bytes against a disk of 65536, so the space runs out during this write
    // whatever fits.bin takes.
    const TStatus tooBig = WriteFileAtomic(disk / "too-big.bin", Bytes(200 * 1024));
    ASSERT_FALSE(tooBig);
    EXPECT_EQ(tooBig.error(), disk / "too-big.bin" + ": No space left on device");
    EXPECT_EQ(GetPathType(disk / "too-big.bin"), TPathType::None);
    EXPECT_EQ(ReadFileBytes(disk / "fits.bin"), Bytes(8000));
    EXPECT_TRUE(LeftoverTemporaries(disk.path()).empty());
    // The space of the failed write is given back: a small file fits again.
    EXPECT_TRUE(WriteFileAtomic(disk / "after.bin", Bytes(8000)));
}

TEST(AtomicFile, ReadOnlyDirectory) {
    TScratchDisk disk(TScratchDisk::TKind::ReadOnly);
    if (!disk.Usable()) GTEST_SKIP() << "mounting a read-only tmpfs is not permitted here";
    const TStatus written = WriteFileAtomic(disk / "a.txt", std::string_view("x"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), disk / "a.txt" + ": Read-only file system");
    EXPECT_TRUE(ListDirectory(disk.path()).value().empty());
}

TEST(AtomicFile, StreamWriterSeeksReadsBackAndCommits) {
    TTempDir dir;
    {
        TAtomicFileWriter out(dir / "s.bin");
        ASSERT_TRUE(out.Ok());
        out.WriteU32(0x11223344);
        // Holds the place at offset 4 and is overwritten below, so the size stays 8 instead of
        // growing to 12.
        out.WriteU32(0);
        out.Seek(0);
        // Reads back through the still open writer, before anything exists under the final name.
        EXPECT_EQ(NextU32(out), 0x11223344u);
        out.Seek(4);
        out.WriteU32(0xAABBCCDD);
        EXPECT_EQ(out.Size(), 8);
        // Nothing under the final name until the commit.
        EXPECT_EQ(GetPathType(dir / "s.bin"), TPathType::None);
        EXPECT_TRUE(out.Commit());
        // Committing again after a success reports success and leaves the file as it is.
        EXPECT_TRUE(out.Commit());
    }
    EXPECT_EQ(ReadFileBytes(dir / "s.bin"), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA}));
    {
        TAtomicFileWriter dropped(dir / "s.bin");
        dropped.WriteU32(1);
    }  // no commit: the old file stays
    EXPECT_EQ(FileSize(dir / "s.bin"), 8);
    TAtomicFileWriter closed(dir / "c.bin");
    closed.WriteU8(1);
    // Closing first gives the file up: the later commit fails and c.bin never appears. The writer
    // is still alive at the last check, so the temporary must be gone before its destructor runs.
    closed.Close();
    EXPECT_FALSE(closed.Commit());
    EXPECT_EQ(GetPathType(dir / "c.bin"), TPathType::None);
    EXPECT_TRUE(LeftoverTemporaries(dir.path()).empty());
}

// A write that fails is remembered, not raised: the writer's pass goes on
// and the commit reports the first failure.
TEST(AtomicFile, StreamWriterKeepsTheFirstFailure) {
    TTempDir dir;
    int writes = 0;
    // The counter moves only on write steps, since && skips it for the others. Just the second
    // write fails, which relies on each WriteU32 reaching the write step at once; a writer that
    // gathered small writes would upset the count.
    TWriteFaultScope fault([&](const std::string&, TFileWriteStep step) {
        return step == TFileWriteStep::Write && ++writes == 2 ? ENOSPC : 0;
    });
    TAtomicFileWriter out(dir / "f.bin");
    out.WriteU32(1);
    EXPECT_TRUE(out.Ok());
    EXPECT_NO_THROW(out.WriteU32(2));
    EXPECT_FALSE(out.Ok());
    EXPECT_NO_THROW(out.WriteU32(3));
    const TStatus committed = out.Commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error(), dir / "f.bin" + ": No space left on device");
    EXPECT_EQ(GetPathType(dir / "f.bin"), TPathType::None);
    EXPECT_TRUE(LeftoverTemporaries(dir.path()).empty());
}

// A killed run's temporaries (their process is gone) are removed by the next
// writer into the directory; a live process's and other hidden files stay.
TEST(AtomicFile, TemporariesOfAKilledRunAreRemoved) {
    TTempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running the test program's exit handlers or flushing its copied
    // buffers. The waitpid below reaps it; until then its process id would still exist.
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The process id stands between the last dot before it and the dash: for child 4711 the name
    // is ".Level 1.png.4711-3.tmp". The live name carries the id of this test's parent process.
    const std::string dead = ".Level 1.png." + std::to_string(child) + "-3.tmp";
    const std::string live = ".Level 2.png." + std::to_string(::getppid()) + "-0.tmp";
    // The last two names end in .tmp but carry no valid process id: one has no such field, and
    // "12a" is not a number.
    for (const std::string& name : {dead, live, std::string(".notes-1.tmp"), std::string(".x.12a-1.tmp")})
        WriteFileBytes(dir / name, {1});
    EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 1);
    EXPECT_FALSE(IsRegularFile(dir / dead));
    EXPECT_TRUE(IsRegularFile(dir / live));
    EXPECT_TRUE(IsRegularFile(dir / ".notes-1.tmp"));
    EXPECT_TRUE(IsRegularFile(dir / ".x.12a-1.tmp"));
    // A writer does the same before its first file in a directory.
    WriteFileBytes(dir / dead, {1});
    TTempDir other;
    // Made for a different target than b.bin, so the clean-up has to cover the directory and not
    // just the name being written.
    const std::string again = ".a." + std::to_string(child) + "-0.tmp";
    WriteFileBytes(other / again, {1});
    EXPECT_TRUE(WriteFileAtomic(other / "b.bin", std::string_view("b")));
    EXPECT_FALSE(IsRegularFile(other / again));
}
