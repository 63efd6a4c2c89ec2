/*
 * Checks how a game section assigns the three map planes to the background, foreground and object
 * roles, and how it describes tiles taken from a page file. Each test loads a configuration, asks
 * LoadPlaneRoles for one section and compares the result, where -1 stands for a role without a
 * plane. The last test reads the shipped configuration, so edits to its Wolfenstein section must
 * be matched here.
 */
#include <gtest/gtest.h>

#include "config/ini.h"
#include "game/plane_roles.h"
#include "test_support.h"

namespace {
const std::string kShippedIni = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

TIniParser Ini(const std::string& text) {
    TIniParser ini;
    TTempDir dir;
    WriteFileBytes(dir / "t.ini", std::vector<uint8_t>(text.begin(), text.end()));
    ini.LoadIniFile(TSource(dir / "t.ini"), true);
    return ini;
}

TEST(PlaneRoles, DefaultsAreTheKeenLayers) {
    TIniParser ini = Ini("[g]\nname = x\n");
    // No section name, a section without plane keys and a section that does not exist must all
    // give the same defaults.
    for (const std::string& section : {std::string(), std::string("g"), std::string("missing")}) {
        const TPlaneRoles r = LoadPlaneRoles(ini, section);
        EXPECT_EQ(r.Plane, (std::array<int32_t, 3>{0, 1, 2})) << section;
        EXPECT_EQ(r.Name, (std::array<std::string, 3>{"Background", "Foreground", "Objects"})) << section;
        EXPECT_FALSE(r.PageFileSprites);
        EXPECT_FALSE(r.HasTileTable);
    }
}

TEST(PlaneRoles, ValuesOutsideThePlanesMeanNone) {
    TIniParser ini =
        Ini("[g]\nbackground_plane = 2\nforeground_plane = 3\nobject_plane = -7\nobject_sprites = PageFile\n");
    const TPlaneRoles r = LoadPlaneRoles(ini, "g");
    // Planes are numbered 0 to 2, so 3 and -7 both become -1 and do not fall back to the defaults.
    EXPECT_EQ(r.Plane, (std::array<int32_t, 3>{2, -1, -1}));
    EXPECT_TRUE(r.PageFileSprites);
}

TEST(PlaneRoles, ShippedWolfenstein3dSection) {
    TIniParser ini;
    ini.LoadIniFile(TSource(kShippedIni), true);
    const TPlaneRoles r = LoadPlaneRoles(ini, "WOLF3D_V14");
    EXPECT_EQ(r.Plane, (std::array<int32_t, 3>{0, -1, 1}));
    EXPECT_EQ(r.NameOf(TPlaneRole::Background), "Walls");
    EXPECT_EQ(r.NameOf(TPlaneRole::Objects), "Things");
    EXPECT_TRUE(r.PageFileSprites);
    ASSERT_TRUE(r.HasTileTable);
    const TPageTileTable& t = r.Tiles;
    EXPECT_EQ(t.WallFirst, 1);
    EXPECT_EQ(t.WallLast, 63);
    EXPECT_EQ(t.WallFirstPage, 0);
    EXPECT_EQ(t.WallPageStep, 2);
    EXPECT_EQ(t.Pages.size(), 12u);  // values 90 to 101
    EXPECT_EQ(t.Pages.front(), (std::pair<uint16_t, int32_t>{90, 99}));
    EXPECT_EQ(t.Pages.back(), (std::pair<uint16_t, int32_t>{101, 102}));
    EXPECT_EQ(t.FloorFirst, 107);
    EXPECT_EQ(t.FloorLast, 143);
    EXPECT_EQ(t.FloorColor, 25);
    EXPECT_EQ(t.Marked, 106);
    // The highest of all the ends above: walls stop at 63, pages at 101, the marked value is 106
    // and floors reach 143.
    EXPECT_EQ(HighestPicturedValue(t), 143);
}
}  // namespace
