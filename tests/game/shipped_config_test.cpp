// The configuration shipped beside the program: the positions it gives for
// Commander Keen 4 must copy out exactly the header files that the same
// release ships separately.
#include <gtest/gtest.h>

#include "game/executables.h"
#include "game/object_sprites.h"
#include "config/ini.h"
#include "exe/lzexe.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {
// A table of the shipped configuration: each one loads.
TObjectSpriteInfoPtr ShippedTable(TIniParser& ini, const std::string& section) {
    TOutcome<TObjectSpriteInfoPtr> table = LoadObjectSprites(&ini, section);
    EXPECT_TRUE(table) << table.error();
    return table ? *table : std::make_shared<TObjectSpriteInfo>();
}

const std::string kShippedIni = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

std::vector<uint8_t> Range(TStream& s, int32_t pos, int32_t size) {
    auto copy = CopyToMemoryStream(s, pos, size).value();
    if (!copy) return {};
    return copy->ToVector();
}

TEST(ShippedConfig, Keen4RangesMatchTheSeparateHeaderFiles) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    TIniParser ini;
    ini.LoadIniFile(TSource(kShippedIni), true);
    auto exe = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
    ASSERT_TRUE(exe);
    const std::string section = ini.GetString("E.CK4", std::to_string(exe->Size()), "");
    ASSERT_FALSE(section.empty());
    struct TCase {
        const char* key;
        const char* File;
    };
    for (const TCase& c :
         {TCase{"xgadict", "EGADICT.CK4"}, TCase{"xgahead", "EGAHEAD.CK4"}, TCase{"maphead", "MAPHEAD.CK4"}}) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        EXPECT_EQ(Range(*exe, ini.GetInt(section, key + "_pos", -1), ini.GetInt(section, key + "_siz", -1)),
                  ReadFileBytes(DataPath(std::string("keen4-files/") + c.File)));
    }
    // The tile layout is GFXINFOE.CK4's: its first twelve 16-bit values.
    const std::vector<uint8_t> gfxinfo = ReadFileBytes(DataPath("keen4-files/GFXINFOE.CK4"));
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(ini.GetInt(section, kTileValueNames[i], -1), gfxinfo[2 * i] | gfxinfo[2 * i + 1] << 8)
            << kTileValueNames[i];
    // TileInfo: 2 bytes per unmasked and 6 planes per masked 16x16 tile.
    EXPECT_EQ(ini.GetInt(section, "tileinfo_pos", -1), ini.GetInt(section, "maphead_pos", -1) + 402);
    EXPECT_EQ(ini.GetInt(section, "tileinfo_siz", -1), 2 * 1296 + 6 * 2916);
}

// The object tables: every number with a picture has a name, every picture
// lies inside its archive (Keen 4 v1.4 has 397 sprites, Keen Dreams 297,
// Catacomb 3-D 155 pictures, Catacomb Abyss 309), and every name has a
// picture except where the game shows nothing: markers, which carry a
// label, and the unseen Catacomb player.
TEST(ShippedConfig, ObjectTablesNameEveryEntryAndStayInsideTheirArchives) {
    TIniParser ini;
    ini.LoadIniFile(TSource(kShippedIni), true);
    struct TCase {
        const char* Section;
        const char* key;  // "sprite" or "picture"
        int32_t count;
        int32_t MaxObject;
        int32_t UnseenBelow;  // numbers below this may have a name only
    };
    for (const TCase& c :
         {TCase{"KEEN4_OBJECTS", "sprite", 397, 88, 0}, TCase{"KDREAMS_OBJECTS", "sprite", 297, 61, 0},
          TCase{"CATACOMB3D_OBJECTS", "picture", 155, 45, 5}, TCase{"CATABYSS_OBJECTS", "picture", 309, 71, 5}}) {
        SCOPED_TRACE(c.Section);
        ASSERT_EQ(ini.GetInt(c.Section, "max_object", -1), c.MaxObject);
        int named = 0;
        for (int32_t i = 0; i <= c.MaxObject; ++i) {
            SCOPED_TRACE(i);
            const std::string key = "object" + std::to_string(i);
            const int32_t picture = ini.GetInt(c.Section, key + "." + c.key, -1);
            const std::string name = ini.GetString(c.Section, key + ".name", "");
            EXPECT_LT(picture, c.count);
            if (picture >= 0) {
                EXPECT_FALSE(name.empty());
            }
            const std::string label = ini.GetString(c.Section, key + ".label", "");
            if (!name.empty() && i >= c.UnseenBelow && label.empty()) {
                EXPECT_GE(picture, 0);
            }
            named += !name.empty();
        }
        EXPECT_GT(named, 0);
    }
}

// Keen 4 as identified by its executable takes the Keen 4 table, and it
// loads through the object table's own reader.
TEST(ShippedConfig, Keen4NamesItsObjectTable) {
    TIniParser ini;
    ini.LoadIniFile(TSource(kShippedIni), true);
    const std::string section = ini.GetString("E.CK4", "263488", "");
    ASSERT_EQ(ini.GetString(section, "sprite_section", ""), "KEEN4_OBJECTS");
    TObjectSpriteInfoPtr table = ShippedTable(ini, "KEEN4_OBJECTS");
    ASSERT_EQ(table->MaxObject, 88);
    EXPECT_EQ(table->SpriteNumbers[1], 6);    // Keen facing right: chunk 130
    EXPECT_EQ(table->SpriteYOffs[1], -16);    // standing on the floor of his cell
    EXPECT_EQ(table->SpriteNumbers[25], -1);  // a scroll marker, not an object
    EXPECT_EQ(table->NameOf(22), "Poison slug");
}

// Catacomb 3-D's actors are pictures: every entry loads, the players start
// named but unseen, the Orc (23) with the first picture of its walk.
TEST(ShippedConfig, CatacombTableLoadsItsPictures) {
    TIniParser ini;
    ini.LoadIniFile(TSource(kShippedIni), true);
    TObjectSpriteInfoPtr table = ShippedTable(ini, "CATACOMB3D_OBJECTS");
    ASSERT_EQ(table->MaxObject, 45);
    EXPECT_EQ(table->PictureBackground, 5);
    EXPECT_EQ(table->NameOf(1), "Player start, facing north");
    EXPECT_EQ(table->PictureNumbers[1], -1);
    EXPECT_EQ(table->NameOf(23), "Orc");
    EXPECT_EQ(table->PictureNumbers[23], 54);  // ORC1PIC, chunk 59, pictures from chunk 5
    EXPECT_EQ(table->SpriteXOffs[23], -24);
    for (int32_t o = 0; o <= table->MaxObject; ++o) EXPECT_EQ(table->SpriteNumbers[static_cast<size_t>(o)], -1) << o;
}

// The Catacomb tables name exactly the values that ScanInfoPlane spawns
// from (C3_GAME.C: 1 to 45 but 35; C4_GAME.C: 1 to 71); every other value
// is left unknown.
TEST(ShippedConfig, CatacombTablesNameEveryValueTheGameReads) {
    TIniParser ini;
    ini.LoadIniFile(TSource(kShippedIni), true);
    struct TCase {
        const char* Section;
        int32_t Last;     // the highest value read
        int32_t Skipped;  // a value below it that is not read, 0 for none
    };
    for (const TCase& c : {TCase{"CATACOMB3D_OBJECTS", 45, 35}, TCase{"CATABYSS_OBJECTS", 71, 0}}) {
        SCOPED_TRACE(c.Section);
        TObjectSpriteInfoPtr table = ShippedTable(ini, c.Section);
        for (int32_t v = 0; v <= c.Last + 1; ++v) {
            const bool read = v >= 1 && v <= c.Last && v != c.Skipped;
            EXPECT_EQ(!table->NameOf(static_cast<uint16_t>(v)).empty(), read) << v;
        }
    }
}

TEST(ShippedConfig, AnUnpackedCopyHasTheSameSize) {
    QUILL_NEEDS_DATA("keen4");
    auto exe = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
    ASSERT_TRUE(exe);
    TTempDir dir;
    WriteFileBytes(dir / "KEEN4E.EXE", Range(*exe, 0, static_cast<int32_t>(exe->Size())));
    auto again = OpenExecutable(dir / "KEEN4E.EXE");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Size(), exe->Size());
}
}  // namespace
