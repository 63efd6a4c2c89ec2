// The json command's document read back: by the level reader (what the
// import takes) and as plain JSON (what scripts see).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "leveljson/level_json_import.h"
#include "leveljson/level_json_reader.h"
#include "leveljson/level_json_writer.h"

namespace {
// A 3 x 2 level with a Latin-1 name that is trimmed when written, a
// foreground tile with TileInfo sides and two objects, one with a sprite and
// a name that needs escaping, the other drawn as an archive picture.
TLevel Level() {
    TLevel level;
    level.Width = 3;
    level.Height = 2;
    level.Name = " Caf\xE9 \"A\" ";
    level.Planes[0] = {1, 2, 3, 4, 5, 65535};
    level.Planes[1] = {0, 2, 0, 0, 1, 0};
    level.Planes[2] = {0, 7, 0, 0, 0, 9};
    return level;
}

TObjectSpriteInfo Table() {
    TObjectSpriteInfo table;
    table.MaxObject = 9;
    table.SpriteNumbers.assign(10, -1);
    table.SpriteNumbers[9] = 40;
    table.Names.assign(10, "");
    table.Names[9] = "Slug \"\xE9\"\\";
    table.PictureNumbers.assign(10, -1);
    table.PictureNumbers[7] = 79;
    return table;
}
}  // namespace

TEST(LevelJsonWriter, ReadsBackAsTheLevel) {
    const TLevel level = Level();
    const TObjectSpriteInfo table = Table();
    TTileInfo info;
    info.TopPlane = {0, 0, 3};
    info.RightPlane = {0, 0, 0};
    info.BottomPlane = {0, 0, 0};
    info.LeftPlane = {0, 0, 0};
    const std::string text = LevelJson(12, level, {}, &table, &info);
    ASSERT_TRUE(text.ends_with("}\n"));
    EXPECT_EQ(text.find('\n'), text.size() - 1);  // one line

    auto doc = ParseLevelJson(std::vector<uint8_t>(text.begin(), text.end()), "Level 12.json");
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->Level, 12);
    EXPECT_EQ(doc->Name, "Caf\xE9 \"A\"");
    EXPECT_EQ(doc->Width, 3);
    EXPECT_EQ(doc->Height, 2);
    EXPECT_EQ(doc->Planes, level.Planes);
    // The name as written keeps the raw name; a new one replaces it.
    auto back = LevelFromJson(*doc, "Level 12.json", level);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->Name, level.Name);
    doc->Name = "Caf\xE9";
    EXPECT_EQ(LevelFromJson(*doc, "Level 12.json", level)->Name, "Caf\xE9");

    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json["raw_name"], "20 43 61 66 E9 20 22 41 22 20");
    EXPECT_EQ(json["layers"], nlohmann::json::parse(R"([{"name":"Background","plane":0},{"name":"Foreground","plane":1},
                                                        {"name":"Objects","plane":2}])"));
    EXPECT_EQ(json["objects"],
              nlohmann::json::parse("[{\"x\":1,\"y\":0,\"object\":7,\"name\":\"\",\"sprite\":null,\"picture\":79},"
                                    "{\"x\":2,\"y\":1,\"object\":9,\"name\":\"Slug \\\"\xC3\xA9\\\"\\\\\","
                                    "\"sprite\":40}]"));
    EXPECT_EQ(json["tileinfo"], nlohmann::json::parse(R"([{"tile":2,"top":3,"right":0,"bottom":0,"left":0}])"));
    // Keys in the order the document is described; "level" first.
    EXPECT_EQ(text.rfind("{\"level\":12,\"name\":\"Caf\xC3\xA9 \\\"A\\\"\",\"raw_name\":", 0), 0u)
        << text.substr(0, 80);
}

TEST(LevelJsonWriter, WithoutTableOrTileInfo) {
    TLevel level = Level();
    level.Name = "Plain";
    TPlaneRoles wolf;
    wolf.Plane = {0, -1, 1};
    wolf.Name = {"Walls", "", "Things"};
    const auto json = nlohmann::json::parse(LevelJson(0, level, wolf));
    EXPECT_FALSE(json.contains("raw_name"));
    EXPECT_FALSE(json.contains("tileinfo"));
    EXPECT_EQ(json["layers"], nlohmann::json::parse(R"([{"name":"Walls","plane":0},{"name":"Things","plane":1}])"));
    // Things are the non-zero values of plane 1 here, without names or sprites.
    EXPECT_EQ(json["objects"].size(), 2u);
    EXPECT_EQ(json["objects"][0], nlohmann::json::parse(R"({"x":1,"y":0,"object":2,"name":"","sprite":null})"));
}

// The "objects" list is read back too: an edit of it alone gives the
// objects' plane; one that disagrees with an edited plane is refused, as is
// an entry the level cannot hold.
TEST(LevelJsonWriter, ObjectsListEditsGiveTheObjectsPlane) {
    const TLevel level = Level();
    const std::string text = LevelJson(12, level);
    const std::string list =
        "\"objects\":[{\"x\":1,\"y\":0,\"object\":7,\"name\":\"\",\"sprite\":null},"
        "{\"x\":2,\"y\":1,\"object\":9,\"name\":\"\",\"sprite\":null}]";
    ASSERT_NE(text.find(list), std::string::npos) << text;
    const std::string plane2 = "[0,7,0,0,0,9]]";
    ASSERT_NE(text.find(plane2), std::string::npos);
    struct TCase {
        const char* What;
        std::string Objects, Plane;    // the list and the objects' plane as edited
        std::vector<uint16_t> Result;  // empty: refused
        std::string Error;
    };
    const TCase cases[] = {
        {"unchanged", list, plane2, level.Planes[2], ""},
        {"moved in the list",
         "\"objects\":[{\"x\":0,\"y\":1,\"object\":7},{\"x\":2,\"y\":1,\"object\":9}]",
         plane2,
         {0, 0, 0, 7, 0, 9},
         ""},
        {"removed from the list", "\"objects\":[{\"x\":2,\"y\":1,\"object\":9}]", plane2, {0, 0, 0, 0, 0, 9}, ""},
        {"added, in any order",
         "\"objects\":[{\"x\":2,\"y\":1,\"object\":9},{\"x\":0,\"y\":0,\"object\":3},"
         "{\"x\":1,\"y\":0,\"object\":7}]",
         plane2,
         {3, 7, 0, 0, 0, 9},
         ""},
        {"plane edited, list left", list, "[0,7,0,0,5,9]]", {0, 7, 0, 0, 5, 9}, ""},
        {"both edited alike", "\"objects\":[{\"x\":2,\"y\":1,\"object\":9}]", "[0,0,0,0,0,9]]", {0, 0, 0, 0, 0, 9}, ""},
        {"both edited apart",
         "\"objects\":[{\"x\":2,\"y\":1,\"object\":9}]",
         "[0,7,0,0,5,9]]",
         {},
         "Level 12.json: \"objects\" and plane 2 (the objects' plane) were both edited and disagree; edit only one of "
         "them"},
        {"outside",
         "\"objects\":[{\"x\":3,\"y\":0,\"object\":7}]",
         plane2,
         {},
         "Level 12.json: objects, entry 0: cell (3, 0) lies outside the level's 3 x 2 cells"},
        {"two on one cell",
         "\"objects\":[{\"x\":1,\"y\":0,\"object\":7},{\"x\":1,\"y\":0,\"object\":8}]",
         plane2,
         {},
         "Level 12.json: objects, entries 0 and 1 both stand on cell (1, 0)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::string edited = text;
        edited.replace(edited.find(plane2), plane2.size(), c.Plane);
        edited.replace(edited.find(list), list.size(), c.Objects);
        auto doc = ParseLevelJson(std::vector<uint8_t>(edited.begin(), edited.end()), "Level 12.json");
        ASSERT_TRUE(doc) << doc.error();
        auto back = LevelFromJson(*doc, "Level 12.json", level, 2);
        if (c.Result.empty()) {
            ASSERT_FALSE(back);
            EXPECT_EQ(back.error(), c.Error);
        } else {
            ASSERT_TRUE(back) << back.error();
            EXPECT_EQ(back->Planes[2], c.Result);
            EXPECT_EQ(back->Planes[0], level.Planes[0]);
        }
    }
}
