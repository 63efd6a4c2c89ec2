// The configuration shipped beside the program: the positions it gives for
// Commander Keen 4 must copy out exactly the header files that the same
// release ships separately.
#include <gtest/gtest.h>

#include "app/executables.h"
#include "config/ini.h"
#include "exe/lzexe.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {
const std::string kShippedIni = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

std::vector<uint8_t> Range(Stream& s, int32_t pos, int32_t size) {
    auto copy = CopyToMemoryStream(s, pos, size);
    if (!copy) return {};
    return copy->ToVector();
}

TEST(ShippedConfig, Keen4RangesMatchTheSeparateHeaderFiles) {
    TIniParser ini;
    ini.LoadIniFile(Source(kShippedIni), true);
    auto exe = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
    ASSERT_TRUE(exe);
    const std::string section = ini.GetString("E.CK4", std::to_string(exe->Size()), "");
    ASSERT_FALSE(section.empty());
    struct Case {
        const char* key;
        const char* file;
    };
    for (const Case& c : {Case{"xgadict", "EGADICT.CK4"}, Case{"xgahead", "EGAHEAD.CK4"}, Case{"maphead", "MAPHEAD.CK4"}}) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        EXPECT_EQ(Range(*exe, ini.GetInt(section, key + "_pos", -1), ini.GetInt(section, key + "_siz", -1)),
                  ReadFileBytes(DataPath(std::string("keen4-files/") + c.file)));
    }
    // The tile layout is GFXINFOE.CK4's: its first twelve 16-bit values.
    const std::vector<uint8_t> gfxinfo = ReadFileBytes(DataPath("keen4-files/GFXINFOE.CK4"));
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(ini.GetInt(section, kTileLayoutKeys[i], -1), gfxinfo[2 * i] | gfxinfo[2 * i + 1] << 8) << kTileLayoutKeys[i];
    // TileInfo: 2 bytes per unmasked and 6 planes per masked 16x16 tile.
    EXPECT_EQ(ini.GetInt(section, "tileinfo_pos", -1), ini.GetInt(section, "maphead_pos", -1) + 402);
    EXPECT_EQ(ini.GetInt(section, "tileinfo_siz", -1), 2 * 1296 + 6 * 2916);
}

TEST(ShippedConfig, AnUnpackedCopyHasTheSameSize) {
    auto exe = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
    ASSERT_TRUE(exe);
    TempDir dir;
    WriteFileBytes(dir / "KEEN4E.EXE", Range(*exe, 0, static_cast<int32_t>(exe->Size())));
    auto again = OpenExecutable(dir / "KEEN4E.EXE");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Size(), exe->Size());
}
}  // namespace
