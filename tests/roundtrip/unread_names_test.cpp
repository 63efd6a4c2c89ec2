// Names of ours with nothing of the game behind them: an edit in such a
// file would be lost, so it is refused by name, and nothing is written; a
// file of a kind the game has none of is named as not read.
#include <gtest/gtest.h>

#include <filesystem>

#include "export_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(UnreadNames, OursWithNothingBehindThemAreRefusedByName) {
    QUILL_NEEDS_DATA("keen4-files", "wolf3d");
    const std::string keen = DataPath("keen4-files/GAMEMAPS.CK4"), wolf = DataPath("wolf3d/GAMEMAPS.WL1");
    TempDir exports;
    ASSERT_EQ(Export({"graphics", keen, exports / "keen"}).status, 0);
    ASSERT_EQ(Export({"graphics", wolf, exports / "wolf"}).status, 0);
    struct Case {
        const char* what;
        std::vector<std::string> command;  // the command and MAPFILE
        std::string exported;              // the folder the edit is made in, "" for an empty one
        std::string from, to;              // a file copied to a name of ours
        int status;
        std::string message;  // on the error stream for a refusal, else on standard output
    } cases[] = {
        {"a picture past the archive's", {"graphics-import", keen}, exports / "keen", "UNMASKED 0.PNG", "UNMASKED 999.PNG",
         1, "UNMASKED 999.PNG: not read: the archive has no graphic of that name (its export writes no such file)"},
        {"a page past the page file's", {"graphics-import", wolf}, exports / "wolf", "wall0.png", "wall9999.png", 1,
         "wall9999.png: not read: the page file has no page of that name (its export writes no such file)"},
        {"a wall for a game without a page file", {"graphics-import", keen}, exports / "keen", "UNMASKED 0.PNG",
         "wall0.png", 0, "wall0.png: not read: the game has no page file\n"},
        {"a level past the map header's slots", {"import", keen}, "", "", "Level 150.tmx", 1,
         "Level 150.tmx: the map file has no level 150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path in = dir / "in";
        if (c.exported.empty())
            fs::create_directories(in);
        else
            fs::copy(c.exported, in);
        if (c.from.empty())
            WriteFileBytes(in / c.to, {'<'});
        else
            fs::copy_file(in / c.from, in / c.to);
        const ExportRun run = Export({c.command[0], c.command[1], in.string(), dir / "out"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE((c.status ? run.err : run.out).find(c.message), std::string::npos) << run.out << run.err;
        EXPECT_EQ(fs::exists(dir / "out"), c.status == 0);
    }
}

}  // namespace
