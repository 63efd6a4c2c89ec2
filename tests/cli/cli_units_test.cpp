// The command table and what its help says, level lists of the command
// line, the Tiled map text and the escaping of game texts.
#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/level_list.h"
#include "cli/text_escape.h"
#include "leveljson/level_json_writer.h"
#include "tiled/tiled_map.h"
#include "tiled/xml_text.h"

namespace {
std::string Chosen(const TLevelSelection& s) {
    std::string out;
    for (int n = 0; n < 100; ++n)
        if (s[n]) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

// Each command's usage line names exactly the options its parser takes, and
// the program's help lists every command of the table with that line.
TEST(CommandTable, HelpNamesEveryCommandAndTheOptionsItTakes) {
    const std::string overall = OverallHelp(ExportCommands());
    const struct {
        const char* Option;
        const char* InUsage;
        const char* value;  // "" for a switch
    } options[] = {{"--levels", "[--levels LIST]", "1"},
                   {"--layers", "[--layers]", ""},
                   {"--json", "[--json]", ""},
                   {"--nearest", "[--nearest]", ""},
                   {"--jobs", "[--jobs N]", "2"}};
    ASSERT_GE(ExportCommands().size(), 9u);
    for (const TCommand& c : ExportCommands()) {
        SCOPED_TRACE(c.name);
        const std::string usage = UsageLine(c);
        EXPECT_NE(overall.find("\n  " + usage + "\n      " + c.Summary + "\n"), std::string::npos) << overall;
        EXPECT_EQ(CommandHelp(c).rfind("Usage: quillmap-export " + usage + "\n", 0), 0u);
        const TOperands operands = CommandOperands(c);
        for (const auto& o : options) {
            std::vector<std::string> args{"quillmap-export", c.name};
            for (size_t i = 0; i < operands.Names.size() + (operands.Repeated ? 1 : 0); ++i) args.push_back("x");
            args.push_back(o.Option);
            if (*o.value) args.push_back(o.value);
            const TCommand* known = nullptr;
            const TOutcome<TCommandLine> line = ParseCommandLine(args, ExportCommands(), known);
            EXPECT_EQ(known, &c);
            EXPECT_EQ(line.ok(), usage.find(o.InUsage) != std::string::npos) << o.Option << ": " << line.error();
        }
    }
}

// The operands a command needs, by the names of its usage line.
TEST(CommandTable, OperandCountsAndTheirMessages) {
    const std::vector<std::string> none{"quillmap-export"};
    const struct {
        std::vector<std::string> Args;
        const char* Error;  // "" when the line is right
    } cases[] = {
        {{"info"}, "needs MAPFILE"},
        {{"info", "m", "x"}, "needs MAPFILE"},
        {{"levels", "m"}, "needs MAPFILE and OUTDIR"},
        {{"import", "m", "in"}, "needs MAPFILE, INDIR and OUTDIR"},
        {{"graphics-import", "m"}, "needs MAPFILE, EXPORTDIR and OUTDIR"},
        {{"all", "out"}, "needs MAPFILE and OUTDIR"},
        {{"all", "m1", "m2", "m3", "out"}, ""},
        {{"levels", "--help"}, ""},
        {{}, "no command given"},
        {{"draw"}, "unknown command 'draw'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = none;
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TCommand* known = nullptr;
        const TOutcome<TCommandLine> line = ParseCommandLine(args, ExportCommands(), known);
        EXPECT_EQ(line.error(), c.Error) << (c.Args.empty() ? "" : c.Args[0]);
    }
}

TEST(LevelList, ParsesNumbersAndRanges) {
    struct TCase {
        const char* Text;
        const char* Chosen;  // nullptr: refused
    } cases[] = {
        {"0-3,7", "0 1 2 3 7"}, {"7", "7"},      {"99", "99"},      {"5-5", "5"},
        {"3,3,1-2", "1 2 3"},   {"007", "7"},    {"0100", nullptr}, {"100", nullptr},
        {"", nullptr},          {"1,", nullptr}, {",1", nullptr},   {"5-3", nullptr},
        {"1-", nullptr},        {"-2", nullptr}, {"1 2", nullptr},  {"a", nullptr},
    };
    for (const TCase& c : cases) {
        auto s = ParseLevelList(c.Text);
        if (!c.Chosen) {
            EXPECT_FALSE(s) << c.Text;
        } else {
            ASSERT_TRUE(s) << c.Text;
            EXPECT_EQ(Chosen(*s), c.Chosen) << c.Text;
        }
    }
}

TEST(TextEscape, JsonAndXmlOfLatin1) {
    EXPECT_EQ(JsonString("Slug \"V\"\\"), "\"Slug \\\"V\\\"\\\\\"");
    EXPECT_EQ(JsonString(std::string("a\0b\n", 4)), "\"a\\u0000b\\u000a\"");
    EXPECT_EQ(JsonString("\xE9"), "\"\xC3\xA9\"");  // Latin-1 e-acute as UTF-8
    EXPECT_EQ(XmlText("<a & \"b\">"), "&lt;a &amp; &quot;b&quot;&gt;");
    EXPECT_EQ(XmlText(std::string("x\0y\x01\x85", 5)), "x?y??");  // no control characters in XML 1.0
    EXPECT_EQ(XmlText("\xFF"), "\xC3\xBF");
}

// A 3 x 2 level: background values below, inside and beyond a 4-tile
// unmasked set; foreground 0 (no tile), masked tiles and one beyond a
// 3-tile masked set; objects of every kind: a sprite, an icon (the masked
// tile of its number), a marker's label with the fields it encodes, and a
// value nobody knows.
TEST(TiledMap, GlobalIdsFollowTheTilesets) {
    TLevel level;
    level.Width = 3;
    level.Height = 2;
    level.Name = "A&B";
    level.Planes[0] = {0, 3, 4, 1, 2, 9};
    level.Planes[1] = {0, 1, 2, 3, 0, 0};
    level.Planes[2] = {2, 5, 0, 0x0C05, 0, 6};
    TTiledTilesets sets;
    sets.UnmaskedCount = 4;
    sets.MaskedCount = 3;
    sets.Sprites = {{9, "sprite 9.png", 24, 32, {6}, ""}};
    sets.Markers = {"SB", "DO|OR"};
    TSceneObject icon, unknown, door, slug;
    icon.Value = 2;
    icon.Name = icon.Type = "Scroll block";
    icon.Label = "SB";
    unknown.X = 1;
    unknown.Value = 5;
    door.Y = 1;
    door.Value = 0x0C05;
    door.Name = "Door target, x 12, y 5";
    door.Type = "Door target";
    door.Label = "DO|OR";
    door.Fields = {{"x", 12}, {"y", 5}};
    slug.X = 2;
    slug.Y = 1;
    slug.Value = 6;
    slug.Name = slug.Type = "Slug";
    slug.Sprite = 9;
    slug.Key = 9;
    slug.DX = -4;
    slug.DY = -16;
    const std::string tmx = LevelTmx(level, sets, {icon, unknown, door, slug});
    EXPECT_NE(tmx.find("<tileset firstgid=\"1\" source=\"unmasked.tsx\"/>"), std::string::npos);
    EXPECT_NE(tmx.find("<tileset firstgid=\"5\" source=\"masked.tsx\"/>"), std::string::npos);
    EXPECT_NE(tmx.find("<tileset firstgid=\"8\" source=\"sprites.tsx\"/>"), std::string::npos);
    EXPECT_NE(tmx.find("<tileset firstgid=\"18\" source=\"markers.tsx\"/>"), std::string::npos);
    // Background: value + 1, nothing beyond the set.
    EXPECT_NE(tmx.find("<data encoding=\"csv\">\n1,4,0,\n2,3,0\n  </data>"), std::string::npos) << tmx;
    // Foreground: 0 is empty; masked tile f is 5 + f; 3 lies beyond the set.
    EXPECT_NE(tmx.find("<data encoding=\"csv\">\n0,6,7,\n0,0,0\n  </data>"), std::string::npos) << tmx;
    // The cells' objects first, then the sprites. Object 2 is below the
    // masked tiles' count: its icon, masked tile 2 (gid 5 + 2), on its
    // cell's bottom-left corner, though it has a label. 0x0C05 shows its
    // label, marker tile 1 (gid 18 + 1), and carries its fields. Object 5
    // nobody knows: a hidden rectangle on cell (1, 0). Object 6 (sprite 9,
    // tile gid 8 + 9) stands on the bottom-left corner of its sprite, moved
    // by the sprite's offset.
    const char* const expected[] = {
        "<object id=\"1\" name=\"Scroll block\" type=\"Scroll block\" gid=\"7\" x=\"0\" y=\"16\" width=\"16\" "
        "height=\"16\">",
        "<object id=\"2\" name=\"Unknown value 5\" x=\"16\" y=\"0\" width=\"16\" height=\"16\" visible=\"0\">",
        "<object id=\"3\" name=\"Door target, x 12, y 5\" type=\"Door target\" gid=\"19\" x=\"0\" y=\"32\" "
        "width=\"16\" height=\"16\">\n   <properties>\n    <property name=\"object\" type=\"int\" value=\"3077\"/>\n"
        "    <property name=\"x\" type=\"int\" value=\"12\"/>\n    <property name=\"y\" type=\"int\" value=\"5\"/>\n",
        "<object id=\"4\" name=\"Slug\" type=\"Slug\" gid=\"17\" x=\"28\" y=\"32\" width=\"24\" height=\"32\">",
        "<property name=\"sprite\" type=\"int\" value=\"9\"/>",
        "nextobjectid=\"5\"",
        "value=\"A&amp;B\"",
    };
    size_t last = 0;
    for (const char* e : expected) {
        const size_t at = tmx.find(e);
        EXPECT_NE(at, std::string::npos) << e << "\n" << tmx;
        if (at != std::string::npos && std::string_view(e).starts_with("<object")) {
            EXPECT_GT(at, last) << e;  // in this order
            last = at;
        }
    }
}

TEST(TiledMap, TilesetsWithoutUnmaskedTilesStartMaskedAtOne) {
    TLevel level;
    level.Width = 2;
    level.Height = 1;
    level.Planes = {std::vector<uint16_t>{0, 1}, {1, 2}, {0, 0}};
    TTiledTilesets sets;
    sets.MaskedCount = 3;
    const std::string tmx = LevelTmx(level, sets, {});
    EXPECT_EQ(tmx.find("unmasked.tsx"), std::string::npos);
    EXPECT_NE(tmx.find("<tileset firstgid=\"1\" source=\"masked.tsx\"/>"), std::string::npos);
    EXPECT_NE(tmx.find("0,0\n"), std::string::npos);  // background has no tileset
    EXPECT_NE(tmx.find("2,3\n"), std::string::npos);
}

// Sprite tiles keep the game's sprite numbers as ids; the tiles the object
// table uses have its type and no properties for a placed object to show
// twice.
TEST(TiledMap, SpriteTilesetNamesTheObjectsOfEachSprite) {
    const std::string tsx = SpriteTilesetTsx(
        {{0, "sprite 0.png", 8, 4, {}, ""}, {7, "sprite 7.png", 24, 32, {22, 43, 44}, "Door & \"key\""}});
    EXPECT_NE(tsx.find("tilewidth=\"24\" tileheight=\"32\" tilecount=\"2\" columns=\"0\""), std::string::npos) << tsx;
    EXPECT_NE(tsx.find(" <tile id=\"0\">\n  <image width=\"8\" height=\"4\" source=\"sprite 0.png\"/>"),
              std::string::npos)
        << tsx;
    EXPECT_NE(tsx.find(" <tile id=\"7\" type=\"Door &amp; &quot;key&quot;\">\n"
                       "  <image width=\"24\" height=\"32\" source=\"sprite 7.png\"/>"),
              std::string::npos)
        << tsx;
    EXPECT_EQ(tsx.find("<properties>"), std::string::npos) << tsx;
    TTiledTilesets sets;
    sets.Sprites = {{0, "a", 1, 1, {}, ""}, {7, "b", 1, 1, {}, ""}};
    EXPECT_EQ(sets.SpriteTile(7)->Image, "b");
    EXPECT_EQ(sets.SpriteTile(3), nullptr);
}

TEST(TiledMap, TilesetImageHoldsRowsOf18) {
    EXPECT_NE(
        TilesetTsx("masked", "masked.png", 20)
            .find("tilecount=\"20\" columns=\"18\">\n <image source=\"masked.png\" width=\"288\" height=\"32\"/>"),
        std::string::npos);
    EXPECT_NE(
        TilesetTsx("few", "few.png", 5).find("columns=\"5\">\n <image source=\"few.png\" width=\"80\" height=\"16\"/>"),
        std::string::npos);
}
// TileInfo beside the tiles: a masked tile with a non-zero side carries its
// four side bytes; an all-zero tile and one beyond the planes carry none.
// The level JSON lists the used foreground values that have them.
TEST(TiledMap, TileInfoGoesWithTheMaskedTiles) {
    TTileInfo info;
    info.TopPlane = {0, 1, 0};
    info.RightPlane = {0, 0, 0};
    info.BottomPlane = {0, 0, 0};
    info.LeftPlane = {0, 0, 0x80};
    const std::string tsx = TilesetTsx("masked", "masked.png", 4, &info);
    EXPECT_NE(tsx.find(" <tile id=\"1\">\n  <properties>\n   <property name=\"top\" type=\"int\" value=\"1\"/>\n"
                       "   <property name=\"right\" type=\"int\" value=\"0\"/>\n"
                       "   <property name=\"bottom\" type=\"int\" value=\"0\"/>\n"
                       "   <property name=\"left\" type=\"int\" value=\"0\"/>\n  </properties>\n </tile>\n"),
              std::string::npos)
        << tsx;
    EXPECT_NE(tsx.find("<tile id=\"2\">"), std::string::npos);
    EXPECT_EQ(tsx.find("<tile id=\"0\">"), std::string::npos);
    EXPECT_EQ(tsx.find("<tile id=\"3\">"), std::string::npos);
    EXPECT_EQ(TilesetTsx("masked", "masked.png", 4).find("<tile "), std::string::npos);

    TLevel level;
    level.Width = 2;
    level.Height = 1;
    level.Planes = {std::vector<uint16_t>{0, 0}, std::vector<uint16_t>{2, 0}, std::vector<uint16_t>{0, 0}};
    const std::string json = LevelJson(0, level, {}, nullptr, &info);
    EXPECT_NE(json.find("\"tileinfo\":[{\"tile\":2,\"top\":0,\"right\":0,\"bottom\":0,\"left\":128}]"),
              std::string::npos)
        << json;
    EXPECT_EQ(LevelJson(0, level).find("tileinfo"), std::string::npos);
}
}  // namespace
