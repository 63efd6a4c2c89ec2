// The set writer: a failure or a kill at every system call of a run leaves
// the old set or the new one, never a mix, and no temporary survives the
// next run; a second run into a locked directory is refused; names reached
// through links to an input are refused.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_set.h"
#include "scratch_disk.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using TContents = std::map<std::string, std::vector<uint8_t>>;

// Every entry of dir with its bytes (hidden ones too, so a temporary or a
// record shows).
TContents ContentsOf(const std::string& dir) {
    TContents c;
    for (const auto& e : fs::directory_iterator(dir)) c[e.path().filename().string()] = ReadFileBytes(e.path());
    return c;
}

void Fill(const std::string& dir, const TContents& c) {
    fs::create_directories(dir);
    for (const auto& [name, bytes] : c) WriteFileBytes(dir + "/" + name, bytes);
}

std::vector<TOutputFile> AsSet(const TContents& c) {
    std::vector<TOutputFile> files;
    for (const auto& [name, bytes] : c) files.push_back({name, bytes});
    return files;
}

// What OUTDIR holds before a run beside the set: a file of the user's.
const TContents kUserFile{{"notes.txt", {'n'}}};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TContents With(TContents a, const TContents& b) {
    for (const auto& [name, bytes] : b) a[name] = bytes;
    return a;
}

class TFaultScope {
public:
    explicit TFaultScope(TFileSetFault f) { SetFileSetFault(std::move(f)); }
    ~TFaultScope() { SetFileSetFault(nullptr); }
};

struct TStart {
    const char* What;
    TContents Old;  // the old set in OUTDIR ("" for an empty OUTDIR)
};

// The new set: a map file large enough to be written in several pieces, its
// header, and a dictionary that OUTDIR did not hold before.
const TContents kNewSet{
    {"GAMEMAPS.CK4", std::vector<uint8_t>(150 * 1024, 7)}, {"MAPHEAD.CK4", {1, 2, 3, 4}}, {"MAPDICT.CK4", {9}}};

std::vector<TStart> Starts() {
    return {{"an empty OUTDIR", {}}, {"a previous set", {{"GAMEMAPS.CK4", {0xAA, 0xBB}}, {"MAPHEAD.CK4", {0xCC}}}}};
}

}  // namespace

TEST(FileSet, WritesTheSetAndLeavesNothingElse) {
    for (const TStart& s : Starts()) {
        TTempDir dir;
        const std::string out = dir / "out";
        Fill(out, With(kUserFile, s.Old));
        ASSERT_TRUE(WriteFileSet(out, AsSet(kNewSet), {}));
        EXPECT_EQ(ContentsOf(out), With(kUserFile, kNewSet)) << s.What;
    }
}

// An injected failure at call N, for every N until a run needs none: the
// run reports it, and OUTDIR is at once exactly as it was.
TEST(FileSet, FailureAtEveryCallLeavesTheOldSet) {
    for (const TStart& s : Starts()) {
        for (int n = 0;; ++n) {
            TTempDir dir;
            const std::string out = dir / "out";
            const TContents before = With(kUserFile, s.Old);
            Fill(out, before);
            bool injected = false;
            TStatus written = TStatus::Ok();
            {
                TFaultScope fault([&](int step) {
                    if (step != n) return 0;
                    injected = true;
                    return ENOSPC;
                });
                written = WriteFileSet(out, AsSet(kNewSet), {});
            }
            if (!injected) {
                ASSERT_TRUE(written) << written.error();
                EXPECT_EQ(ContentsOf(out), With(kUserFile, kNewSet)) << s.What;
                break;
            }
            // A failure after the new set counts (removing a set-aside copy)
            // is no failure of the run; the copy goes with the next one.
            if (written) {
                ASSERT_TRUE(RecoverFileSet(out));
                EXPECT_EQ(ContentsOf(out), With(kUserFile, kNewSet)) << s.What << ", call " << n;
                continue;
            }
            EXPECT_NE(written.error().find("No space left on device"), std::string::npos) << written.error();
            EXPECT_EQ(ContentsOf(out), before) << s.What << ", call " << n << ": " << written.error();
        }
    }
}

// A kill at call N (the run's process ends in the hook), for every N: the
// next run finds the old set or the new one, never a mix, and no temporary.
TEST(FileSet, KillAtEveryCallLeavesOneWholeSet) {
    for (const TStart& s : Starts()) {
        int kills = 0;
        for (int n = 0;; ++n) {
            TTempDir dir;
            const std::string out = dir / "out";
            const TContents before = With(kUserFile, s.Old), after = With(kUserFile, kNewSet);
            Fill(out, before);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                SetFileSetFault([n](int step) {
                    if (step == n) ::_exit(9);
                    return 0;
                });
                ::_exit(WriteFileSet(out, AsSet(kNewSet), {}) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            ASSERT_TRUE(code == 0 || code == 9) << "call " << n;
            if (code == 0) {
                EXPECT_EQ(ContentsOf(out), after) << s.What;
                break;
            }
            ++kills;
            ASSERT_TRUE(RecoverFileSet(out)) << "call " << n;
            const TContents found = ContentsOf(out);
            EXPECT_TRUE(found == before || found == after) << s.What << ", killed at call " << n;
            // The next run writes its own set over whichever it found.
            ASSERT_TRUE(WriteFileSet(out, AsSet(kNewSet), {}));
            EXPECT_EQ(ContentsOf(out), after);
        }
        EXPECT_GT(kills, 10) << s.What;
    }
}

// A record the writer did not make is not guessed at: the run is refused,
// nothing is renamed or removed and the record stays where it is. A pipe of
// its name is not waited on; a record naming a file of the user's (a hand's
// record, or one of the older form, or one whose file is another) never
// removes it.
TEST(FileSet, ForeignRecordIsRefusedAndLeftAlone) {
    struct TCase {
        const char* What;
        std::function<void(const std::string& Out)> Make;
        const char* Refusal;
    } cases[] = {
        {"damaged text",
         [](const std::string& out) {
             WriteFileBytes(out + "/" + kFileSetRecord, {'x', '\n'});
         },
         "damaged"},
        {"the older form naming the user's file",
         [](const std::string& out) {
             WriteFileBytes(out + "/" + kFileSetRecord, Bytes("quillmap file set 1\nnew notes.txt\n"));
         },
         "damaged"},
        {"an entry whose file is not the one the run wrote",
         [](const std::string& out) {
             struct stat other {};
             ASSERT_EQ(::stat((out + "/GAMEMAPS.CK4").c_str(), &other), 0);
             WriteFileBytes(out + "/" + kFileSetRecord,
                            Bytes("quillmap file set 2\nnew " + std::to_string(other.st_dev) + " " +
                                  std::to_string(other.st_ino) + " notes.txt\n"));
         },
         "names notes.txt, which is not a file that run wrote"},
        {"a named pipe",
         [](const std::string& out) { ASSERT_EQ(::mkfifo((out + "/" + kFileSetRecord).c_str(), 0600), 0); },
         "is no file, so it is not the record"},
        {"a link to a record elsewhere",
         [](const std::string& out) {
             WriteFileBytes(out + "/../elsewhere", Bytes("quillmap file set 2\n"));
             fs::create_symlink(out + "/../elsewhere", out + "/" + kFileSetRecord);
         },
         "is a link, not the record"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTempDir dir;
        const std::string out = dir / "out";
        Fill(out, With(kUserFile, {{"GAMEMAPS.CK4", {1}}}));
        c.Make(out);
        TStatus written = WriteFileSet(out, AsSet(kNewSet), {});
        ASSERT_FALSE(written);
        EXPECT_NE(written.error().find(c.Refusal), std::string::npos) << written.error();
        EXPECT_EQ(ReadFileBytes(out + "/GAMEMAPS.CK4"), (std::vector<uint8_t>{1}));
        EXPECT_EQ(ReadFileBytes(out + "/notes.txt"), (std::vector<uint8_t>{'n'}));
        EXPECT_TRUE(fs::symlink_status(out + "/" + kFileSetRecord).type() != fs::file_type::not_found);
    }
}

TEST(FileSet, SecondRunIntoALockedDirectoryIsRefused) {
    TTempDir dir;
    const std::string out = dir / "out";
    Fill(out, {{"GAMEMAPS.CK4", {1}}});
    // Another run holds the lock (as a separate open file, the way another
    // process would).
    const int fd = ::open((out + "/" + kFileSetLock).c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    TStatus written = WriteFileSet(out, AsSet(kNewSet), {});
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("another quillmap run is writing into"), std::string::npos) << written.error();
    EXPECT_EQ(ReadFileBytes(out + "/GAMEMAPS.CK4"), (std::vector<uint8_t>{1}));
    ::close(fd);
    // Once it is let go the next run goes through, and takes the lock file
    // away with it.
    ASSERT_TRUE(WriteFileSet(out, AsSet(kNewSet), {}));
    EXPECT_EQ(ContentsOf(out), kNewSet);
}

// Runs at the same time into one OUTDIR: each either writes its whole set or
// is refused, and OUTDIR ends with one whole set.
TEST(FileSet, ConcurrentRunsNeverMix) {
    TTempDir dir;
    const std::string out = dir / "out";
    fs::create_directories(out);
    const TContents a{{"GAMEMAPS.CK4", std::vector<uint8_t>(100000, 'a')}, {"MAPHEAD.CK4", {'a'}}};
    const TContents b{{"GAMEMAPS.CK4", std::vector<uint8_t>(100000, 'b')}, {"MAPHEAD.CK4", {'b'}}};
    for (int round = 0; round < 20; ++round) {
        std::vector<pid_t> children;
        for (int i = 0; i < 4; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) ::_exit(WriteFileSet(out, AsSet(i % 2 ? a : b), {}) ? 0 : 1);
            children.push_back(child);
        }
        for (pid_t c : children) {
            int status = 0;
            ::waitpid(c, &status, 0);
            EXPECT_TRUE(WIFEXITED(status));
        }
        const TContents found = ContentsOf(out);
        EXPECT_TRUE(found == a || found == b) << "round " << round << ": " << found.size() << " entries";
    }
}

// A folder of links to the game's files: the real files behind them are
// refused as output names, by symbolic and by hard link, and the real
// folder itself as OUTDIR.
TEST(FileSet, NamesThatAreAnInputThroughALinkAreRefused) {
    struct TCase {
        const char* What;
        bool HardLinks;
    } cases[] = {{"symbolic links", false}, {"hard links", true}};
    for (const TCase& c : cases) {
        TTempDir dir;
        const std::string real = dir / "real", links = dir / "links";
        Fill(real, {{"GAMEMAPS.CK4", {1}}, {"MAPHEAD.CK4", {2}}});
        fs::create_directories(links);
        std::vector<std::string> inputs;
        for (const char* name : {"GAMEMAPS.CK4", "MAPHEAD.CK4"}) {
            const std::string link = links + "/" + name;
            if (c.HardLinks) fs::create_hard_link(real + "/" + name, link);
            else fs::create_symlink(real + "/" + name, link);
            inputs.push_back(link);
        }
        TStatus written = WriteFileSet(real, AsSet(kNewSet), inputs);
        ASSERT_FALSE(written) << c.What;
        EXPECT_NE(written.error().find("game's own files"), std::string::npos) << written.error();
        EXPECT_EQ(ContentsOf(real), (TContents{{"GAMEMAPS.CK4", {1}}, {"MAPHEAD.CK4", {2}}})) << c.What;
        // The links' own folder is the game's directory.
        written = WriteFileSet(links, AsSet(kNewSet), inputs);
        ASSERT_FALSE(written) << c.What;
        EXPECT_NE(written.error().find("is the directory of the game's file"), std::string::npos) << written.error();
        // Another folder is fine.
        EXPECT_TRUE(WriteFileSet(dir / "other", AsSet(kNewSet), inputs)) << c.What;
    }
}

TEST(FileSet, NamesOutsideTheDirectoryAreRefused) {
    TTempDir dir;
    for (const char* name : {"../GAMEMAPS.CK4", "", ".quillmap-set", "a/b"}) {
        TStatus written = WriteFileSet(dir / "out", {{name, {1}}}, {});
        EXPECT_FALSE(written) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir.path() + "/GAMEMAPS.CK4"));
}

// A real disk that fills up at some point of the run, for a range of sizes
// (from too small for the first file to large enough for all): the run
// reports it and OUTDIR holds the old set, or the run goes through.
TEST(FileSet, RealDiskFullLeavesOneWholeSet) {
    const TContents old{{"GAMEMAPS.CK4", {0xAA, 0xBB}}, {"MAPHEAD.CK4", {0xCC}}};
    const TContents fresh{{"GAMEMAPS.CK4", std::vector<uint8_t>(120 * 1024, 7)},
                          {"MAPHEAD.CK4", std::vector<uint8_t>(40 * 1024, 8)},
                          {"MAPDICT.CK4", std::vector<uint8_t>(20 * 1024, 9)}};
    int failed = 0, succeeded = 0;
    for (size_t kb = 32; kb <= 320; kb += 24) {
        TScratchDisk disk(TScratchDisk::TKind::Small, kb * 1024);
        if (!disk.Usable()) GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
        Fill(disk.path(), old);
        const TStatus written = WriteFileSet(disk.path(), AsSet(fresh), {});
        const TContents found = ContentsOf(disk.path());
        if (written) {
            ++succeeded;
            EXPECT_EQ(found, fresh) << kb << " KB";
        } else {
            ++failed;
            EXPECT_NE(written.error().find("No space left on device"), std::string::npos) << written.error();
            EXPECT_EQ(found, old) << kb << " KB: " << written.error();
        }
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(succeeded, 0);
}
