// Key lines of the start-up log for each real game, written down by hand
// from the files themselves (sizes, offsets read with a hex dump, the
// shipped configuration's notes), not from a log the program wrote; and the
// log's DOS line ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "startup_test_support.h"

namespace {
void ExpectLines(const TStartupRun& run, const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const std::string& line : lines) {
        const size_t at = run.Log.find("\n" + line + "\n", from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << run.Log;
        from = at + 1;
    }
}

TEST(StartupKeyLines, Keen4AsShipped) {
    QUILL_NEEDS_DATA("keen4");
    TGameDir dir;
    CopyKeen4Shipped(dir);
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {"ok"}, ShippedConfig());
    ASSERT_TRUE(run.HandedOver);
    ExpectLines(run, {
                         "GAMEMAPS header is \"TED5v1.0\"",
                         "EGA graphics found.",
                         "Couldn't find \"MAPHEAD.CK4\"",
                         "Gotta find the right EXE now...",
                         // LZEXE-packed; 263488 bytes once unpacked.
                         "Trying \"<dir>/KEEN4E.EXE\" (263488 bytes) ... okay.",
                         "Reading locations from INI section \"KEEN4E_V14\".",
                         "Extracting MAPHEAD from executable.",
                         "Reading GFXINFO from INI.",
                         // 14256 bytes of 3-byte offsets.
                         "Chunks total: 4752",
                         "RLEW flag: $ABCD",
                         "Map 0 starts at position $0000165C",
                         "Map 1 starts at position $00002745",
                     });
}

TEST(StartupKeyLines, Keen4Files) {
    QUILL_NEEDS_DATA("keen4-files");
    TGameDir dir;
    CopyKeen4Files(dir);
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
    ASSERT_TRUE(run.HandedOver);
    ExpectLines(run, {
                         "GAMEMAPS file is \"<dir>/GAMEMAPS.CK4\"",
                         "EGA graphics found.",
                         "Trying EGA Graphics...",
                         "Couldn't find \"MAPDICT.CK4\" (most games don't need this file)",
                         "Chunks total: 4752",
                         // GFXINFOE.CK4: 104 8x8 tiles, 1296 16x16 tiles, 2916 masked ones.
                         "  tile_8_count = 104",
                         "  tile_16_count = 1296",
                         "  tile_16M_count = 2916",
                         "MAPHEAD sez:",
                         "RLEW flag: $ABCD",
                         "Map 0 starts at position $0000165C",
                     });
    EXPECT_EQ(run.Log.find("Gotta find the right EXE now..."), std::string::npos);
}

TEST(StartupKeyLines, KeenDreams) {
    QUILL_NEEDS_DATA("kdreams");
    TGameDir dir;
    CopyKeenDreams(dir);
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "KDREAMS.MAP"}, {}, "");
    ASSERT_TRUE(run.HandedOver);
    ExpectLines(run, {
                         "GAMEMAPS file is \"<dir>/KDREAMS.MAP\"",
                         "EGA graphics found.",
                         "Couldn't find \"GFXINFOE.KDR\"",
                         // MAPHEAD.KDR is 11824 bytes: TileInfo is all but its first 402.
                         "Reading TileInfo from MAPHEAD",
                         "Size of TileInfo is 11422 bytes.",
                         "WARNING: Maphead is sized 11824 bytes, but I expected 402 bytes!",
                         // 12068 bytes of 4-byte offsets.
                         "Chunks total: 3017",
                         "RLEW flag: $ABCD",
                         "Map 0 starts at position $00001563",
                         "Map 1 starts at position $00002106",
                     });
}

// log.txt is a DOS text file: every line, the header's and the closing
// line's too, ends in CR LF, and no LF stands alone.
TEST(StartupKeyLines, LogLinesEndInCrLf) {
    QUILL_NEEDS_DATA("kdreams");
    TGameDir dir;
    CopyKeenDreams(dir);
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "KDREAMS.MAP"}, {}, "");
    const std::string& raw = run.RawLog;
    ASSERT_GT(raw.size(), 100u);
    EXPECT_EQ(raw.substr(0, 40), "KESTREL Level Viewer v1.0 - Log File\r\n==");
    EXPECT_EQ(raw.substr(raw.size() - 2), "\r\n");
    size_t lines = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\n') continue;
        ++lines;
        ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << "bare LF at byte " << i;
    }
    EXPECT_EQ(lines, static_cast<size_t>(std::count(run.Log.begin(), run.Log.end(), '\n')));
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '\r'), static_cast<std::ptrdiff_t>(lines));
}
}  // namespace
