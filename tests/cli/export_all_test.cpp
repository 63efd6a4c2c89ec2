// quillmap-export all: a tree of games converted at once, checked against
// the single commands' files; the search for map files and the naming of
// the output folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/export_commands.h"
#include "cli/game_search.h"
#include "platform/fs.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
struct ExportRun {
    int status = -1;
    std::string out, err;
};

ExportRun Export(std::vector<std::string> args) {
    LogCapture log;
    std::ostringstream out, err;
    TExportOptions options;
    options.ConfigPath = QUILLMAP_CONFIG_FILE;
    options.EnterProgramDirectory = false;
    args.insert(args.begin(), "quillmap-export");
    ExportRun run;
    run.status = RunExport(args, out, err, options);
    run.out = out.str();
    run.err = err.str();
    return run;
}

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
struct GameTree {
    GameTree() {
        CopyGame("keen4", root / "keen4", false);
        CopyGame("kdreams", root / "kdreams", false);
        CopyGame("keen4-files", root / "more" / "keen4", true);
        CopyGame("keen4-files", root / "damaged" / "keen4dmg", false);
        fs::remove(root / "damaged" / "keen4dmg" / "EGAGRAPH.CK4");
    }
    TempDir tree;
    fs::path root = fs::path(tree.path());
};

}  // namespace

TEST(ExportAll, ConvertsEveryGoodGameAsTheSingleCommandsDo) {
    GameTree games;
    TempDir out;
    const ExportRun run = Export({"all", games.root.string(), out.path(), "--jobs", "1"});
    EXPECT_EQ(run.status, 1) << run.err;
    // The damaged copy is named with its reason and skipped; nothing of it is written.
    EXPECT_NE(run.err.find("keen4dmg: ERROR: Couldn't find any xGAGRAPH files!"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("keen4dmg: skipped '"), std::string::npos) << run.err;
    std::vector<std::string> folders;
    for (const auto& e : fs::directory_iterator(out.path())) folders.push_back(e.path().filename().string());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"kdreams", "keen4", "keen4-2"}));

    const struct {
        const char* folder;
        fs::path map;
    } cases[] = {
        {"keen4", games.root / "keen4" / "GAMEMAPS.CK4"},
        {"kdreams", games.root / "kdreams" / "KDREAMS.MAP"},
        {"keen4-2", games.root / "more" / "keen4" / "gamemaps.ck4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path mine = fs::path(out.path()) / c.folder;
        for (const char* command : {"levels", "graphics", "json", "tmx"}) {
            TempDir single;
            ASSERT_EQ(Export({command, c.map.string(), single.path()}).status, 0) << command;
            ExpectSameTree(single.path(), (mine / command).string());
        }
        const ExportRun info = Export({"info", c.map.string(), "--json"});
        EXPECT_EQ(info.status, 0);
        EXPECT_EQ(ReadFileText((mine / "info.json").string()), info.out);
    }
}

TEST(ExportAll, TwoAndManyJobsWriteWhatOneWrites) {
    TempDir tree, one, two, many;
    CopyGame("keen4", fs::path(tree.path()) / "keen4", false);
    CopyGame("kdreams", fs::path(tree.path()) / "kdreams", false);
    ASSERT_EQ(Export({"all", tree.path(), one.path(), "--jobs", "1"}).status, 0);
    ASSERT_EQ(Export({"all", tree.path(), two.path(), "--jobs", "2"}).status, 0);
    ASSERT_EQ(Export({"all", tree.path(), many.path(), "--jobs", "16"}).status, 0);
    ExpectSameTree(one.path(), two.path());
    ExpectSameTree(one.path(), many.path());
}

// Map files given one by one, and what cannot be read among them.
TEST(ExportAll, MapFilesAndMissingOnes) {
    TempDir out;
    const ExportRun run = Export({"all", DataPath("kdreams/KDREAMS.MAP"), "/nonexistent/GAMEMAPS.CK4", out.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read the map file '/nonexistent/GAMEMAPS.CK4'"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(fs::path(out.path()) / "kdreams" / "levels" / "Level 0.png"));
    TempDir empty;
    EXPECT_EQ(Export({"all", empty.path(), out.path()}).status, 1);
    EXPECT_EQ(Export({"all", out.path()}).status, 2);  // OUTDIR missing
}

TEST(GameSearch, MapFileNames) {
    const struct {
        const char* name;
        bool map;
    } cases[] = {{"GAMEMAPS.CK4", true}, {"gamemaps.wl1", true}, {"MapTemp.CK6", true}, {"KDREAMS.MAP", true},
                 {"kdreams.map", true},  {"GAMEMAPS", false},    {"MAPHEAD.CK4", false}, {"KDREAMS.EGA", false},
                 {"XGAMEMAPS.CK4", false}};
    for (const auto& c : cases) EXPECT_EQ(IsMapFileName(c.name), c.map) << c.name;
}

TEST(GameSearch, FindsMapFilesInEveryFolderBelow) {
    TempDir dir;
    const fs::path root(dir.path());
    fs::create_directories(root / "a" / "b");
    WriteFileBytes((root / "a" / "b" / "maptemp.ck6").string(), {1});
    WriteFileBytes((root / "a" / "GAMEMAPS.CK4").string(), {1});
    WriteFileBytes((root / "a" / "EGAGRAPH.CK4").string(), {1});
    fs::create_directory_symlink(root / "a", root / "loop");  // not followed
    EXPECT_EQ(FindMapFiles(dir.path()), (std::vector<std::string>{(root / "a" / "GAMEMAPS.CK4").string(),
                                                                  (root / "a" / "b" / "maptemp.ck6").string()}));
}

TEST(GameSearch, DistinctFolderNames) {
    EXPECT_EQ(GameFolderNames({"/x/keen4/GAMEMAPS.CK4", "/y/Keen4/GAMEMAPS.CK4", "/z/keen4-2/GAMEMAPS.CK4",
                               "/w/keen4/MAPTEMP.CK4", "/GAMEMAPS.CK4"}),
              (std::vector<std::string>{"keen4", "Keen4-2", "keen4-2-2", "keen4-3", "game"}));
}
