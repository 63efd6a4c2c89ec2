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
    TTempDir exports;
    ASSERT_EQ(Export({"graphics", keen, exports / "keen"}).Status, 0);
    ASSERT_EQ(Export({"graphics", wolf, exports / "wolf"}).Status, 0);
    struct TCase {
        const char* What;
        std::vector<std::string> Command;  // the command and MAPFILE
        std::string Exported;              // the folder the edit is made in, "" for an empty one
        std::string From, To;              // a file copied to a name of ours
        int Status;
        std::string message;  // on the error stream for a refusal, else on standard output
    } cases[] = {
        {"a picture past the archive's",
         {"graphics-import", keen},
         exports / "keen",
         "UNMASKED 0.PNG",
         "UNMASKED 999.PNG",
         1,
         "UNMASKED 999.PNG: not read: the archive has no graphic of that name (its export writes no such file)"},
        {"a page past the page file's",
         {"graphics-import", wolf},
         exports / "wolf",
         "wall0.png",
         "wall9999.png",
         1,
         "wall9999.png: not read: the page file has no page of that name (its export writes no such file)"},
        {"a wall for a game without a page file",
         {"graphics-import", keen},
         exports / "keen",
         "UNMASKED 0.PNG",
         "wall0.png",
         0,
         "wall0.png: not read: the game has no page file\n"},
        {"a level past the map header's slots",
         {"import", keen},
         "",
         "",
         "Level 150.tmx",
         1,
         "Level 150.tmx: the map file has no level 150"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTempDir dir;
        const fs::path in = dir / "in";
        if (c.Exported.empty()) fs::create_directories(in);
        else fs::copy(c.Exported, in);
        if (c.From.empty()) WriteFileBytes(in / c.To, {'<'});
        else fs::copy_file(in / c.From, in / c.To);
        const TExportRun run = Export({c.Command[0], c.Command[1], in.string(), dir / "out"});
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        EXPECT_NE((c.Status ? run.Err : run.Out).find(c.message), std::string::npos) << run.Out << run.Err;
        EXPECT_EQ(fs::exists(dir / "out"), c.Status == 0);
    }
}

}  // namespace
