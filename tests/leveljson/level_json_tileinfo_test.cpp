// The TileInfo lists of a level's JSON document: written for the tiles the
// level uses, read back into the table, edits taken, bad values refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "leveljson/level_json_reader.h"
#include "leveljson/level_json_tileinfo.h"
#include "leveljson/level_json_writer.h"

namespace {
// Plane 0 uses the unmasked tiles 0, 1 and 2, plane 1 the masked tiles 0, 1 and 3. Masked tile 2
// is in the table but not in the level.
TLevel Level() {
    TLevel level;
    level.Width = 3;
    level.Height = 1;
    level.Planes[0] = {1, 2, 0};
    level.Planes[1] = {0, 3, 1};
    level.Planes[2] = {0, 0, 0};
    return level;
}

// Each list is indexed by tile number, 3 entries for the unmasked tiles and 4 for the masked ones.
// An animation byte is a signed step to the next frame: tile 1 holds 1 and leads to tile 2, tile 2
// holds 0xFF (-1) and leads back to tile 1.
TTileInfo Table() {
    TTileInfo info;
    info.UnmaskedCount = 3;
    info.MaskedCount = 4;
    info.UnmaskedSpeed = {0, 8, 0};
    info.UnmaskedAnimation = {0, 1, 0xFF};
    info.TopPlane = {0, 1, 0, 0};
    info.RightPlane = {0, 0, 0, 0};
    info.BottomPlane = {0, 0, 0, 2};
    info.LeftPlane = {0, 0, 0, 0};
    info.MaskedAnimation = {0, 0, 0, 0};
    info.Behaviour = {0, 0, 0, 129};
    info.MaskedSpeed = {0, 0, 0, 0};
    return info;
}

TOutcome<TLevelJson> Parse(const std::string& text) {
    return ParseLevelJson(std::vector<uint8_t>(text.begin(), text.end()), "Level 0.json");
}

// Left open after a comma: each test appends its own keys and the closing brace.
const std::string kHead = R"({"level":0,"width":1,"height":1,"planes":[[0],[0],[0]],)";
}  // namespace

TEST(LevelJsonTileInfo, WrittenForTheUsedTilesAndReadBack) {
    const TTileInfo info = Table();
    const std::string text = LevelJson(0, Level(), {}, nullptr, &info);
    const auto json = nlohmann::json::parse(text);
    // All four sides are written for a listed tile, zeros included, while "behaviour" shows up
    // only for tile 3, where it is not 0. Both sides are parsed JSON, so the order of keys within
    // an object does not count.
    EXPECT_EQ(json["tileinfo"], nlohmann::json::parse(R"([{"tile":1,"top":1,"right":0,"bottom":0,"left":0},
        {"tile":3,"top":0,"right":0,"bottom":2,"left":0,"behaviour":129}])"));
    // "animation_next" is a tile number, not the stored step: 1 + 1 = 2 for tile 1 and 2 - 1 = 1
    // for tile 2. Tile 2 has speed 0 and therefore no "animation_time".
    EXPECT_EQ(
        json["tileinfo_unmasked"],
        nlohmann::json::parse(R"([{"tile":1,"animation_time":8,"animation_next":2},{"tile":2,"animation_next":1}])"));

    auto doc = Parse(text);
    ASSERT_TRUE(doc) << doc.error();
    TTileInfo back = Table();
    // Two values are cleared in the copy so that the comparison of the bytes below can hold only
    // if the reader puts 129 and 8 back from the document.
    back.Behaviour[3] = 0;
    back.UnmaskedSpeed[1] = 0;
    ASSERT_TRUE(TileInfoFromJson(*doc, "Level 0.json", back).value());
    EXPECT_EQ(TileInfoBytes(back).value(), TileInfoBytes(info).value());
}

// A listed tile takes its entry's values (0 for a plane left out); a tile not
// listed keeps its own.
TEST(LevelJsonTileInfo, EntriesSetTheirTilesOnly) {
    auto doc =
        Parse(kHead + R"("tileinfo":[{"tile":1,"left":7}],"tileinfo_unmasked":[{"tile":0,"animation_next":2}]})");
    ASSERT_TRUE(doc) << doc.error();
    TTileInfo info = Table();
    ASSERT_TRUE(TileInfoFromJson(*doc, "Level 0.json", info).value());
    // Tile 1 had top 1 in the table. Its entry names only "left", so the top is reset to 0 rather
    // than kept.
    EXPECT_EQ(info.TopPlane, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(info.LeftPlane, (std::vector<uint8_t>{0, 7, 0, 0}));
    // Masked tile 3 and unmasked tile 1 are not listed, so their bottom 2 and speed 8 must
    // survive. Unmasked tile 0 is listed with next frame 2, which is stored as the step 2 - 0 = 2.
    EXPECT_EQ(info.BottomPlane[3], 2);
    EXPECT_EQ(info.UnmaskedAnimation[0], 2);
    EXPECT_EQ(info.UnmaskedSpeed[1], 8);

    // With neither list in the document the call still succeeds, but its value is false instead of
    // true. The unknown key "x" is no error.
    auto none = Parse(kHead + R"("x":1})");
    ASSERT_TRUE(none);
    EXPECT_FALSE(TileInfoFromJson(*none, "Level 0.json", info).value());
}

TEST(LevelJsonTileInfo, Refusals) {
    // The limits come from the table above: masked tile 9 is past its 4 tiles, and next frame 3 is
    // past the 3 unmasked tiles, although a step of 3 would fit the byte. The entry for tile 9
    // gives no side, yet the error names "top", since planes left out are set as well.
    const struct {
        std::string Lists, Error;
    } cases[] = {
        {R"("tileinfo":{"top":[1]})", "Level 0.json: \"tileinfo\" is not a list"},
        {R"("tileinfo":[3])", "Level 0.json: tileinfo, entry 0: not an object"},
        {R"("tileinfo":[{"top":1}])", "Level 0.json: tileinfo, entry 0: \"tile\" is missing"},
        {R"("tileinfo":[{"tile":1,"top":"1"}])", "Level 0.json: tileinfo, entry 0: \"top\" is not a whole number"},
        {R"("tileinfo":[{"tile":70000}])", "Level 0.json: tileinfo, entry 0: \"tile\" is 70000, outside 0 to 65535"},
        {R"("tileinfo":[{"tile":1,"top":256}])",
         "Level 0.json: tileinfo, entry 0, \"top\": 256 is not a byte (0 to 255)"},
        {R"("tileinfo":[{"tile":9}])",
         "Level 0.json: tileinfo, entry 0, \"top\": the game's TileInfo has no tile 9 (it holds 4)"},
        {R"("tileinfo_unmasked":[{"tile":0,"animation_next":3}])",
         "Level 0.json: tileinfo_unmasked, entry 0, \"animation_next\": tile 3 cannot be the next frame (one of the "
         "tileset's tiles at most 128 before or 127 after this one)"},
        {R"("tileinfo":[{"tile":1,"topp":1}])",
         "Level 0.json: tileinfo, entry 0: \"topp\" is no TileInfo key of these tiles (tile, top, right, bottom, left, "
         "animation_next, behaviour, animation_time)"},
        {R"("tileinfo":[{"tile":1,"top":1},{"tile":1,"left":2}])",
         "Level 0.json: tileinfo, entry 1: tile 1 is listed twice; merge the entries"},
        {R"("tileinfo":[{"tile":1,"top":1,"top":2}])",
         "Level 0.json: the key \"top\" is given twice in one object; keep one"},
        {R"("name":"A\u0000B")",
         "Level 0.json: the text \"A B\" holds the character U+0000, which no level text holds"},
    };
    for (const auto& c : cases) {
        auto doc = Parse(kHead + c.Lists + "}");
        // A document can be refused by the parser or, once parsed, when its lists are applied. The
        // case does not say which stage it expects; only the message counts.
        std::string error = doc ? "" : doc.error();
        if (doc) {
            // A new table for each case, so that no case starts from values an earlier one has
            // set.
            TTileInfo info = Table();
            error = TileInfoFromJson(*doc, "Level 0.json", info).error();
        }
        EXPECT_EQ(error, c.Error) << c.Lists;
    }
}
