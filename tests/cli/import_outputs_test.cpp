// What the import commands write: all of their files or none (a name in
// OUTDIR that cannot take a file refuses the whole import, leaving no new
// file and every old one as it was), and a MAPTEMP set stays RLEW-only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/export_commands.h"
#include "config/log.h"
#include "map_files.h"
#include "maps/level.h"
#include "maps/map_writer.h"
#include "export_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kDemo = QUILLMAP_DEMO_DIR;

TEST(ImportOutputs, ANameThatCannotTakeItsFileLeavesNoNewFile) {
    struct TCase {
        const char* Command;
        std::vector<std::string> ExportArgs;  // what makes the input directory
        const char* Blocked;                  // a directory of this name stands in OUTDIR
        const char* Other;                    // a file the import would write beside it
    } cases[] = {
        {"import", {"json", kDemo + "/GAMEMAPS.DMO"}, "MAPHEAD.DMO", "GAMEMAPS.DMO"},
        {"graphics-import", {"graphics", kDemo + "/GAMEMAPS.DMO"}, "EGAHEAD.DMO", "EGAGRAPH.DMO"},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        const std::string in = dir / "in", out = dir / "out";
        std::vector<std::string> args = c.ExportArgs;
        args.push_back(in);
        ASSERT_EQ(Export(args).Status, 0) << c.Command;
        fs::create_directories(fs::path(out) / c.Blocked);
        // A file of an earlier run under the other name is kept as it was.
        WriteFileBytes(fs::path(out) / c.Other, {1, 2, 3});
        TExportRun r = Export({c.Command, kDemo + "/GAMEMAPS.DMO", in, out});
        EXPECT_EQ(r.Status, 1) << c.Command;
        EXPECT_NE(r.Err.find(c.Blocked), std::string::npos) << r.Err;
        EXPECT_EQ(ReadFileBytes(fs::path(out) / c.Other), (std::vector<uint8_t>{1, 2, 3})) << c.Command;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected{c.Blocked, c.Other};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << c.Command;
    }
}

TEST(ImportOutputs, MaptempSetIsWrittenRlewOnly) {
    // The demo game with its levels as a MAPTEMP set: RLEW-coded planes.
    TTempDir game;
    for (const char* name : {"EGADICT.DMO", "EGAGRAPH.DMO", "EGAHEAD.DMO", "GFXINFOE.DMO", "SPRITES.INI"})
        fs::copy_file(kDemo + "/" + name, game / name);
    std::vector<std::optional<TLevel>> levels(kLevelSlots);
    TLevel level;
    level.Width = 8;
    level.Height = 4;
    level.Name = "Maptemp";
    for (auto& plane : level.Planes) plane.assign(32, 0);
    levels[0] = level;
    TMapSetFiles files = BuildMapSet(levels, 0xABCD, TMapEncoding::RlewOnly).value();
    WriteFileBytes(game / "MAPTEMP.DMO", files.Gamemaps);
    WriteFileBytes(game / "MAPHEAD.DMO", files.Maphead);

    TTempDir dir;
    const std::string in = dir / "in", out = dir / "out";
    ASSERT_EQ(Export({"json", game / "MAPTEMP.DMO", in}).Status, 0);
    // Level 0's background becomes a run of one tile and a few others: RLEW
    // codes the run, and only an RLEW-only reader gives the cells back.
    std::string json = ReadFileText(in + "/Level 0.json");
    const std::string zeros = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    const size_t at = json.find(zeros);
    ASSERT_NE(at, std::string::npos) << json;
    json.replace(at, zeros.size(), "[5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,1,2,3,4]");
    WriteFileBytes(in + "/Level 0.json", {json.begin(), json.end()});
    TExportRun r = Export({"import", game / "MAPTEMP.DMO", in, out});
    ASSERT_EQ(r.Status, 0) << r.Err;
    TLogCapture log;
    auto head = LoadMaphead(out + "/MAPHEAD.DMO").value();
    ASSERT_TRUE(head);
    const TLevelLoad load = DecodeMapFile(out + "/MAPTEMP.DMO", head, 0, TMapEncoding::RlewOnly);
    ASSERT_TRUE(load.Map);
    EXPECT_TRUE(load.Messages.empty());
    std::vector<uint16_t> expected(28, 5);
    for (uint16_t v : {1, 2, 3, 4}) expected.push_back(v);
    EXPECT_EQ(load.Map->Planes[0], expected);
}

}  // namespace

// The game opened through a folder of links to its files, OUTDIR the real
// folder: the names there are the game's own files by identity, so neither
// import replaces them (by symbolic or by hard link).
TEST(ImportOutputs, TheGameThroughLinksIsNotWrittenOver) {
    struct TCase {
        const char* Command;
        const char* ExportCommand;
    } commands[] = {{"import", "json"}, {"graphics-import", "graphics"}};
    for (bool hard : {false, true}) {
        for (const TCase& c : commands) {
            TTempDir dir;
            const std::string real = dir / "real", links = dir / "links", in = dir / "in";
            fs::create_directories(real);
            fs::create_directories(links);
            for (const auto& e : fs::directory_iterator(kDemo)) {
                if (!e.is_regular_file()) continue;
                const std::string name = e.path().filename().string();
                fs::copy_file(e.path(), real + "/" + name);
                if (hard) fs::create_hard_link(real + "/" + name, links + "/" + name);
                else fs::create_symlink(real + "/" + name, links + "/" + name);
            }
            const std::vector<uint8_t> maps = ReadFileBytes(real + "/GAMEMAPS.DMO");
            const std::vector<uint8_t> graph = ReadFileBytes(real + "/EGAGRAPH.DMO");
            ASSERT_EQ(Export({c.ExportCommand, links + "/GAMEMAPS.DMO", in}).Status, 0) << c.Command;
            TExportRun r = Export({c.Command, links + "/GAMEMAPS.DMO", in, real});
            EXPECT_EQ(r.Status, 1) << c.Command << (hard ? " through hard links" : " through symbolic links");
            EXPECT_NE(r.Err.find("game's own files"), std::string::npos) << r.Err;
            EXPECT_EQ(ReadFileBytes(real + "/GAMEMAPS.DMO"), maps);
            EXPECT_EQ(ReadFileBytes(real + "/EGAGRAPH.DMO"), graph);
            for (const auto& e : fs::directory_iterator(real))
                EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
        }
    }
}
