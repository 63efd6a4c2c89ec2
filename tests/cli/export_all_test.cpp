// quillmap-export all: a tree of games converted at once, checked against
// the single commands' files; the search for map files and the naming of
// the output folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "child_process.h"
#include "game/game_search.h"
#include "platform/fs.h"
#include "export_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Every file under dir by its path relative to dir, with its bytes.
std::map<std::string, std::vector<uint8_t>> Tree(const std::string& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFileBytes(e.path().string());
    return files;
}

void ExpectSameTree(const std::string& expected, const std::string& actual) {
    const auto want = Tree(expected), got = Tree(actual);
    ASSERT_FALSE(want.empty()) << expected;
    std::vector<std::string> wantNames, gotNames;
    for (const auto& [name, bytes] : want) wantNames.push_back(name);
    for (const auto& [name, bytes] : got) gotNames.push_back(name);
    ASSERT_EQ(gotNames, wantNames) << actual;
    for (const auto& [name, bytes] : want) EXPECT_TRUE(got.at(name) == bytes) << name;
}

void CopyGame(const std::string& from, const fs::path& to, bool lowerCase) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(DataPath(from))) {
        const std::string name = e.path().filename().string();
        fs::copy_file(e.path(), to / (lowerCase ? LowerCase(name) : name));
    }
}

// The shared games in a tree: the shipped Keen 4 and Keen Dreams, Keen 4's
// loose files in lower-case names in a second folder called keen4, and a
// copy of them whose graphics archive is missing.
struct TGameTree {
    TGameTree() {
        CopyGame("keen4", Root / "keen4", false);
        CopyGame("kdreams", Root / "kdreams", false);
        CopyGame("keen4-files", Root / "more" / "keen4", true);
        CopyGame("keen4-files", Root / "damaged" / "keen4dmg", false);
        fs::remove(Root / "damaged" / "keen4dmg" / "EGAGRAPH.CK4");
    }
    TTempDir Tree;
    fs::path Root = fs::path(Tree.path());
};

// The summary line: `counts` (games, files, failures), then the time taken
// ("1.3 s").
void ExpectSummary(const std::string& out, const std::string& counts) {
    ASSERT_EQ(out.rfind(counts + ", ", 0), 0u) << out;
    const std::string time = out.substr(counts.size() + 2);
    const size_t point = time.find('.');
    ASSERT_NE(point, std::string::npos) << out;
    EXPECT_EQ(time.substr(point + 2), " s\n") << out;
    EXPECT_GT(point, 0u) << out;
    std::string digits = time.substr(0, point + 2);
    digits.erase(point, 1);
    EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    })) << out;
}

// The counts of the progress line, "done/total items, game" and the
// terminal's code that clears the rest of the line, in order.
struct TProgressCount {
    size_t Done, Total;
    std::string Game;
};
std::vector<TProgressCount> ProgressCounts(const std::string& err) {
    std::vector<TProgressCount> counts;
    for (size_t at = err.find('\r'); at != std::string::npos; at = err.find('\r', at + 1)) {
        const size_t end = err.find_first_of("\r\n", at + 1);
        std::string text = err.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        EXPECT_TRUE(text.ends_with("\x1b[K")) << text;
        if (text.ends_with("\x1b[K")) text.resize(text.size() - 3);
        std::istringstream line(text);
        TProgressCount c{};
        char slash = 0;
        std::string items;
        line >> c.Done >> slash >> c.Total >> items >> c.Game;
        EXPECT_TRUE(line && slash == '/' && items == "items,") << err.substr(at, 60);
        counts.push_back(c);
    }
    return counts;
}
}  // namespace

TEST(ExportAll, ConvertsEveryGoodGameAsTheSingleCommandsDo) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams");
    TGameTree games;
    TTempDir out;
    const TExportRun run = Export({"all", games.Root.string(), out.path(), "--jobs", "1"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    // The damaged copy is named with its reason and skipped; nothing of it is written.
    EXPECT_NE(run.Err.find("keen4dmg: ERROR: Couldn't find any xGAGRAPH files!"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("keen4dmg: skipped '"), std::string::npos) << run.Err;
    std::vector<std::string> folders;
    for (const auto& e : fs::directory_iterator(out.path())) folders.push_back(e.path().filename().string());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"kdreams", "keen4", "keen4-2"}));
    // The skipped game is the one failure of the summary.
    ExpectSummary(run.Out,
                  "Converted 3 of 4 games: " + std::to_string(Tree(out.path()).size()) + " files written, 1 failure");

    const struct {
        const char* Folder;
        fs::path Map;
    } cases[] = {
        {"keen4", games.Root / "keen4" / "GAMEMAPS.CK4"},
        {"kdreams", games.Root / "kdreams" / "KDREAMS.MAP"},
        {"keen4-2", games.Root / "more" / "keen4" / "gamemaps.ck4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        const fs::path mine = fs::path(out.path()) / c.Folder;
        for (const char* command : {"levels", "graphics", "json", "tmx"}) {
            TTempDir single;
            ASSERT_EQ(Export({command, c.Map.string(), single.path()}).Status, 0) << command;
            ExpectSameTree(single.path(), (mine / command).string());
        }
        const TExportRun info = Export({"info", c.Map.string(), "--json"});
        EXPECT_EQ(info.Status, 0);
        EXPECT_EQ(ReadFileText((mine / "info.json").string()), info.Out);
    }
}

// The pool holds the work of many workers within its memory bound.
TEST(ExportAll, TwoAndManyJobsWriteWhatOneWritesWithinTheMemoryBound) {
    QUILL_NEEDS_DATA("keen4", "kdreams");
    TTempDir tree, one, two, many;
    CopyGame("keen4", fs::path(tree.path()) / "keen4", false);
    CopyGame("kdreams", fs::path(tree.path()) / "kdreams", false);
    ASSERT_EQ(Export({"all", tree.path(), one.path(), "--jobs", "1"}).Status, 0);
    ASSERT_EQ(Export({"all", tree.path(), two.path(), "--jobs", "2"}).Status, 0);
    TExportTally tally;
    ASSERT_EQ(Export({"all", tree.path(), many.path(), "--jobs", "16"}, {.Tally = &tally}).Status, 0);
    ExpectSameTree(one.path(), two.path());
    ExpectSameTree(one.path(), many.path());
    EXPECT_GT(tally.BoundInFlight, 0u);
    EXPECT_GT(tally.PeakInFlight, 0u);
    EXPECT_LE(tally.PeakInFlight, tally.BoundInFlight);
    // The bound itself is the run's promise, 40 MiB of items in flight
    // (under 64 MB for the whole run), not whatever the pool was given.
    EXPECT_LE(tally.BoundInFlight, uint64_t{40} << 20);
    EXPECT_LE(tally.PeakInFlight, uint64_t{40} << 20);
}

// A level the map header places beyond the map file is named, left out and
// counted among the failures: the run ends with status 1.
TEST(ExportAll, ALevelLeftOutIsAFailure) {
    QUILL_NEEDS_DATA("keen4", "keen4-files");
    TTempDir tree, out;
    const fs::path game = fs::path(tree.path()) / "keen4";
    CopyGame("keen4-files", game, false);
    auto head = ReadFileBytes((game / "MAPHEAD.CK4").string());
    for (size_t i = 0; i < 4; ++i) head[2 + 4 * 2 + i] = i < 3 ? 0x7F : 0;  // level 2's offset
    WriteFileBytes((game / "MAPHEAD.CK4").string(), head);
    const TExportRun run = Export({"all", tree.path(), out.path(), "--jobs", "2"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find("Level 2: damaged, skipped"), std::string::npos) << run.Err;
    EXPECT_NE(run.Out.find(" files written, 1 failure, "), std::string::npos) << run.Out;
    EXPECT_FALSE(fs::exists(fs::path(out.path()) / "keen4" / "levels" / "Level 2.png"));
}

// Messages under the progress line: each on a line of its own, the
// progress line ended once before it, never a blank line.
TEST(ExportAll, ProgressLeavesNoBlankLines) {
    QUILL_NEEDS_DATA("kdreams", "keen4-files");
    TTempDir tree, out;
    CopyGame("keen4-files", fs::path(tree.path()) / "a-damaged", false);
    fs::remove(fs::path(tree.path()) / "a-damaged" / "EGAGRAPH.CK4");
    CopyGame("kdreams", fs::path(tree.path()) / "b-kdreams", false);
    const TExportRun run = Export({"all", tree.path(), out.path(), "--jobs", "1"}, {.Progress = true});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const size_t message = run.Err.find("a-damaged");
    ASSERT_NE(message, std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("\n\n"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.substr(0, 1), "\n") << run.Err;
    EXPECT_FALSE(ProgressCounts(run.Err).empty()) << run.Err;
}

// The progress line counts items done of the items known so far, which grow
// as each game is opened; the run ends with one summary line, and every
// level is decoded once although four files are made of it.
TEST(ExportAll, ProgressCountsExactlyAndTheRunEndsWithItsSummary) {
    QUILL_NEEDS_DATA("keen4", "kdreams");
    TTempDir tree, out;
    CopyGame("kdreams", fs::path(tree.path()) / "a-kdreams", false);
    CopyGame("keen4", fs::path(tree.path()) / "b-keen4", false);
    const TExportRun run = Export({"all", tree.path(), out.path(), "--jobs", "4"}, {.Progress = true});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const size_t files = Tree(out.path()).size();
    ExpectSummary(run.Out, "Converted 2 games: " + std::to_string(files) + " files written, 0 failures");

    const std::vector<TProgressCount> counts = ProgressCounts(run.Err);
    ASSERT_FALSE(counts.empty()) << run.Err;
    size_t lastTotal = 0, firstGameTotal = 0;
    bool secondOpened = false;
    for (const TProgressCount& c : counts) {
        EXPECT_TRUE(c.Game == "a-kdreams" || c.Game == "b-keen4") << c.Game;
        EXPECT_LE(c.Done, c.Total) << c.Game;
        EXPECT_GE(c.Total, lastTotal) << c.Game;
        lastTotal = c.Total;
        // Named by the items that end, the first game may come back after
        // the second was opened.
        secondOpened = secondOpened || c.Game == "b-keen4";
        if (!secondOpened) firstGameTotal = c.Total;
    }
    // The last count is the whole run: every item done, more than the first
    // game's.
    EXPECT_EQ(counts.back().Done, counts.back().Total);
    EXPECT_GT(counts.back().Total, firstGameTotal);
    EXPECT_EQ(run.Err.back(), '\n');
    // The progress line ends once before each message and at the end: never
    // a blank line.
    EXPECT_EQ(run.Err.find("\n\n"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.substr(0, 1), "\n");

    for (const char* game : {"a-kdreams", "b-keen4"}) {
        const fs::path levels = fs::path(out.path()) / game / "levels";
        for (const auto& e : fs::directory_iterator(levels)) {
            const std::string stem = e.path().stem().string();  // "Level n"
            const std::string read =
                "Reading map entry " + stem.substr(6) + " from \"" + (fs::path(tree.path()) / game).string() + "/";
            size_t times = 0;
            for (size_t at = run.Log.find(read); at != std::string::npos; at = run.Log.find(read, at + 1)) ++times;
            EXPECT_EQ(times, 1u) << game << " " << stem;
        }
    }
}

// Map files given one by one, and what cannot be read among them.
TEST(ExportAll, MapFilesAndMissingOnes) {
    QUILL_NEEDS_DATA("kdreams");
    TTempDir out;
    const TExportRun run = Export({"all", DataPath("kdreams/KDREAMS.MAP"), "/nonexistent/GAMEMAPS.CK4", out.path()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("cannot read the map file '/nonexistent/GAMEMAPS.CK4'"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out.rfind("Converted 1 of 2 games: ", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find(" 1 failure, "), std::string::npos) << run.Out;
    EXPECT_TRUE(fs::exists(fs::path(out.path()) / "kdreams" / "levels" / "Level 0.png"));
    TTempDir empty;
    EXPECT_EQ(Export({"all", empty.path(), out.path()}).Status, 1);
    EXPECT_EQ(Export({"all", out.path()}).Status, 2);  // OUTDIR missing
}

TEST(GameSearch, MapFileNames) {
    const struct {
        const char* name;
        bool Map;
    } cases[] = {{"GAMEMAPS.CK4", true}, {"gamemaps.wl1", true}, {"MapTemp.CK6", true},
                 {"KDREAMS.MAP", true},  {"kdreams.map", true},  {"GAMEMAPS", false},
                 {"MAPHEAD.CK4", false}, {"KDREAMS.EGA", false}, {"XGAMEMAPS.CK4", false}};
    for (const auto& c : cases) EXPECT_EQ(IsMapFileName(c.name), c.Map) << c.name;
}

TEST(GameSearch, FindsMapFilesInEveryFolderBelow) {
    TTempDir dir;
    const fs::path root(dir.path());
    fs::create_directories(root / "a" / "b");
    WriteFileBytes((root / "a" / "b" / "maptemp.ck6").string(), {1});
    WriteFileBytes((root / "a" / "GAMEMAPS.CK4").string(), {1});
    WriteFileBytes((root / "a" / "EGAGRAPH.CK4").string(), {1});
    fs::create_directory_symlink(root / "a", root / "loop");  // not followed
    EXPECT_EQ(FindMapFiles(dir.path()).value(),
              (std::vector<std::string>{(root / "a" / "GAMEMAPS.CK4").string(),
                                        (root / "a" / "b" / "maptemp.ck6").string()}));
}

// The walk stops with its reason at the entry bound (a tree of thousands of
// nested folders used to take gigabytes) and passes over, naming it, a folder
// past the depth bound; a map file just within them is found, also beside a
// folder nested too deep.
TEST(GameSearch, DepthAndEntryBounds) {
    TTempDir dir;
    fs::path deepest(dir.path());
    for (int i = 0; i < 6; ++i) deepest /= "d";
    fs::create_directories(deepest);
    WriteFileBytes((deepest / "GAMEMAPS.CK4").string(), {1});
    struct TCase {
        TSearchLimits Limits;
        size_t Found;
        const char* PassedOver;  // "" when no folder is
        const char* Failure;     // "" when the search ends
    } cases[] = {{{6, 100}, 1, "", ""},
                 {{5, 100}, 0, "/d/d/d/d/d/d (more than 5 folders deep, so it is not searched", ""},
                 {{6, 6}, 0, "", "more than 6 files and folders"}};
    for (const TCase& c : cases) {
        std::vector<std::string> passedOver;
        auto found = FindMapFiles(dir.path(), c.Limits, &passedOver);
        if (*c.Failure == 0) {
            ASSERT_TRUE(found) << found.error();
            EXPECT_EQ(found->size(), c.Found);
            if (*c.PassedOver == 0) {
                EXPECT_EQ(passedOver, std::vector<std::string>{});
            } else {
                ASSERT_EQ(passedOver.size(), 1u);
                EXPECT_NE(passedOver[0].find(c.PassedOver), std::string::npos) << passedOver[0];
            }
        } else {
            ASSERT_FALSE(found) << c.Failure;
            EXPECT_NE(found.error().find(c.Failure), std::string::npos) << found.error();
        }
    }
    // With the default bounds a game 31 folders down is found beside a tree
    // 40 deep, which is named and not walked to its end.
    fs::path deep(dir.path()), game(dir.path());
    for (int i = 0; i < 40; ++i) deep /= "e";
    for (int i = 0; i < 31; ++i) game /= "g";
    fs::create_directories(deep);
    fs::create_directories(game);
    WriteFileBytes((game / "GAMEMAPS.CK4").string(), {1});
    std::vector<std::string> passedOver;
    auto found = FindMapFiles(dir.path(), {}, &passedOver);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(*found,
              (std::vector<std::string>{(deepest / "GAMEMAPS.CK4").string(), (game / "GAMEMAPS.CK4").string()}));
    ASSERT_EQ(passedOver.size(), 1u);
    EXPECT_NE(passedOver[0].find("more than 32 folders deep"), std::string::npos) << passedOver[0];
}

TEST(GameSearch, DistinctFolderNames) {
    EXPECT_EQ(GameFolderNames({"/x/keen4/GAMEMAPS.CK4", "/y/Keen4/GAMEMAPS.CK4", "/z/keen4-2/GAMEMAPS.CK4",
                               "/w/keen4/MAPTEMP.CK4", "/GAMEMAPS.CK4"}),
              (std::vector<std::string>{"keen4", "Keen4-2", "keen4-2-2", "keen4-3", "game"}));
}

// A folder that cannot be read is named; it fails the run unless
// --skip-unreadable is given. The program runs as a child without the right
// to pass over file permissions (root's is dropped for it).
// A map file's name on a pipe or a dangling link is a game that cannot be
// read: named and counted as a failure, never passed over.
TEST(ExportAll, MapFileNamesOnNoFileAreFailures) {
    QUILL_NEEDS_DATA("kdreams");
    TTempDir dir;
    const fs::path root(dir.path());
    CopyGame("kdreams", root / "kdreams", false);
    fs::create_directories(root / "pipe");
    fs::create_directories(root / "dangling");
    ASSERT_EQ(::mkfifo((root / "pipe/GAMEMAPS.CK4").c_str(), 0600), 0);
    fs::create_symlink(root / "gone", root / "dangling/GAMEMAPS.WL1");
    TTempDir out;
    const TExportRun run = Export({"all", root.string(), out.path()});
    EXPECT_EQ(run.Status, 1);
    for (const std::string& named :
         {"cannot read the map file " + (root / "pipe/GAMEMAPS.CK4").string() + " (is a named pipe (FIFO), not a file)",
          "cannot read the map file " + (root / "dangling/GAMEMAPS.WL1").string() + " (is a link to nothing"})
        EXPECT_NE(run.Err.find(named), std::string::npos) << run.Err;
    EXPECT_NE(run.Out.find(" 2 failures, "), std::string::npos) << run.Out;
}

TEST(ExportAll, UnreadableFoldersAreNamed) {
    QUILL_NEEDS_DATA("keen4", "kdreams");
    TTempDir dir;
    const fs::path root(dir.path());
    CopyGame("kdreams", root / "kdreams", false);
    fs::create_directories(root / "locked" / "keen4");
    fs::permissions(root / "locked", fs::perms::none);
    std::vector<std::string> argv;
    if (geteuid() == 0) {
        if (!IsRegularFile("/usr/bin/setpriv")) {
            fs::permissions(root / "locked", fs::perms::owner_all);
            GTEST_SKIP() << "setpriv is needed to run the program without root's permission bypass";
        }
        argv = {"/usr/bin/setpriv", "--inh-caps=-all", "--bounding-set=-dac_override,-dac_read_search"};
    }
    argv.push_back(QUILLMAP_EXPORT_PROGRAM);
    argv.push_back("all");
    argv.push_back(root.string());
    const std::string locked = (root / "locked").string();
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "--skip-unreadable" : "without --skip-unreadable");
        TTempDir out;
        std::vector<std::string> args = argv;
        args.push_back(out.path());
        if (skip) args.push_back("--skip-unreadable");
        const TChildRun run = RunChild(args);
        EXPECT_EQ(run.Status, skip ? 0 : 1) << run.Err;
        EXPECT_NE(run.Err.find("quillmap-export: cannot read the folder " + locked + " (Permission denied); " +
                               (skip ? "skipped (--skip-unreadable)" : "the games in it are left out")),
                  std::string::npos)
            << run.Err;
        EXPECT_EQ(run.Out.rfind("Converted 1 game: ", 0), 0u) << run.Out;
        EXPECT_NE(run.Out.find(skip ? " 0 failures, " : " 1 failure, "), std::string::npos) << run.Out;
        EXPECT_TRUE(IsRegularFile(out / "kdreams/info.json"));
    }
    fs::permissions(root / "locked", fs::perms::owner_all);
}
