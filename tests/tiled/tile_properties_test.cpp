/*
 * Checks that TileInfo values survive being written as tileset properties and read back, and that
 * faulty properties are refused with exact messages. The tests start from the small table made by
 * Table and pass tileset text through Parsed before ReadTileInfoProperties applies it to a table.
 * The read yields true when the tileset carries TileInfo, false when it states nothing, and an
 * error text when it is refused.
 */
#include <gtest/gtest.h>

#include "tiled/tile_properties.h"
#include "tiled/tiled_map.h"
#include "tiled/tmx_reader.h"

namespace {
// A Keen table of 3 unmasked and 4 masked tiles with a few values set.
TTileInfo Table() {
    // The arrays must match the counts: three entries for each unmasked array and four for each
    // masked one. The few values that are not 0 let the tests tell listed tiles from unlisted
    // ones.
    TTileInfo info;
    info.UnmaskedCount = 3;
    info.MaskedCount = 4;
    info.UnmaskedSpeed = {0, 8, 0};
    // The entries are signed byte steps to the next frame: tile 1 has 1 and goes to tile 2, whose
    // 0xFF is -1 and leads back to 1. The properties hold the resulting tile number instead, hence
    // animation_next 2 for tile 1.
    info.UnmaskedAnimation = {0, 1, 0xFF};  // tile 1 -> 2 -> 1
    info.TopPlane = {0, 1, 0, 0};
    info.RightPlane = {0, 0, 0, 0};
    info.BottomPlane = {0, 0, 0, 2};
    info.LeftPlane = {0, 0, 0, 0};
    info.MaskedAnimation = {0, 0, 0, 0};
    info.Behaviour = {0, 128, 0, 0};
    info.MaskedSpeed = {0, 0, 0, 0};
    return info;
}

TTiledTileset Parsed(const std::string& tsx) {
    auto set = ParseTsx(std::vector<uint8_t>(tsx.begin(), tsx.end()), "masked.tsx");
    // EXPECT_TRUE records a parse failure without leaving the function, so an empty tileset is
    // returned for the caller to go on with.
    EXPECT_TRUE(set) << set.error();
    return set ? *set : TTiledTileset{};
}

// A masked tileset marked as carrying TileInfo with one tile's properties.
std::string MaskedTsx(const std::string& properties) {
    // The properties go to tile 3, the last of the four, and the marker makes the reader treat
    // them as TileInfo.
    return "<tileset name=\"masked\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" columns=\"4\">\n" +
           TilesetMarkerXml() + " <tile id=\"3\">\n  <properties>\n" + properties + "  </properties>\n </tile>\n" +
           "</tileset>\n";
}
}  // namespace

// Written and read back, both tilesets give the table they were written
// from; an edited property changes exactly its value.
TEST(TileProperties, RoundTripThroughBothTilesets) {
    const TTileInfo info = Table();
    const std::string unmasked = TilesetTsx("unmasked", "unmasked.png", 3, &info, TTileInfoTiles::Unmasked);
    const std::string masked = TilesetTsx("masked", "masked.png", 4, &info, TTileInfoTiles::Masked);
    EXPECT_NE(unmasked.find("<tile id=\"1\">\n  <properties>\n"
                            "   <property name=\"animation_time\" type=\"int\" value=\"8\"/>\n"
                            "   <property name=\"animation_next\" type=\"int\" value=\"2\"/>\n"),
              std::string::npos)
        << unmasked;
    EXPECT_NE(masked.find("   <property name=\"behaviour\" type=\"int\" value=\"128\"/>\n"), std::string::npos);
    EXPECT_EQ(masked.find("<tile id=\"0\">"), std::string::npos) << "an all-zero tile is not listed";

    TTileInfo back = Table();
    // 0xEE occurs nowhere in the source table, so an entry the reader leaves alone shows up in the
    // comparison. Tiles that are not listed must therefore be set to 0 as well.
    back.UnmaskedSpeed.assign(3, 0xEE);  // every value comes from the files
    back.Behaviour.assign(4, 0xEE);
    // Both reads fill the same table, each supplying the arrays of its own kind of tile.
    ASSERT_TRUE(ReadTileInfoProperties(Parsed(unmasked), "unmasked.tsx", TTileInfoTiles::Unmasked, back).value());
    ASSERT_TRUE(ReadTileInfoProperties(Parsed(masked), "masked.tsx", TTileInfoTiles::Masked, back).value());
    EXPECT_EQ(back.UnmaskedSpeed, info.UnmaskedSpeed);
    EXPECT_EQ(back.UnmaskedAnimation, info.UnmaskedAnimation);
    EXPECT_EQ(back.Behaviour, info.Behaviour);
    EXPECT_EQ(back.BottomPlane, info.BottomPlane);

    std::string edited = masked;
    // Only tile 3 has a bottom value of 2, so the search finds the one property meant to change.
    const std::string was = "<property name=\"bottom\" type=\"int\" value=\"2\"/>";
    edited.replace(edited.find(was), was.size(), "<property name=\"bottom\" type=\"int\" value=\"5\"/>");
    TTileInfo changed = Table();
    ASSERT_TRUE(ReadTileInfoProperties(Parsed(edited), "masked.tsx", TTileInfoTiles::Masked, changed).value());
    TTileInfo expected = Table();
    expected.BottomPlane[3] = 5;
    // Comparing the serialized tables covers the other values too, so a stray change elsewhere
    // also fails the test.
    EXPECT_EQ(TileInfoBytes(changed).value(), TileInfoBytes(expected).value());
}

// A tileset written without TileInfo says nothing about it: the table keeps
// its values.
TEST(TileProperties, UnmarkedTilesetStatesNothing) {
    TTileInfo info = Table();
    const std::string plain = TilesetTsx("masked", "masked.png", 4);
    // A false result is still a success: value() holds false, whereas a refusal would carry an
    // error.
    EXPECT_FALSE(ReadTileInfoProperties(Parsed(plain), "masked.tsx", TTileInfoTiles::Masked, info).value());
    EXPECT_EQ(info.TopPlane[1], 1);
}

// Goes from single bad values, through tile lists that clash and odd markers, to a table too small
// for the tileset. The messages are compared whole, so a change of wording in the reader must be
// repeated here.
TEST(TileProperties, Refusals) {
    // Each property is placed alone in tile 3. The value 300 is above 255; the next frame 9 is
    // only 6 tiles ahead, within the allowed distance, but the tileset has just tiles 0 to 3.
    const struct {
        std::string Property, Error;
    } cases[] = {
        {"<property name=\"top\" type=\"int\" value=\"x1\"/>",
         "masked.tsx: tile 3, property \"top\": \"x1\" is not a whole number"},
        {"<property name=\"left\" type=\"int\" value=\"300\"/>",
         "masked.tsx: tile 3, property \"left\": 300 is not a byte (0 to 255)"},
        {"<property name=\"animation_next\" type=\"int\" value=\"9\"/>",
         "masked.tsx: tile 3, property \"animation_next\": tile 9 cannot be the next frame (one of the tileset's "
         "tiles at most 128 before or 127 after this one)"},
    };
    for (const auto& c : cases) {
        // A fresh table for each case keeps one read from influencing the next.
        TTileInfo info = Table();
        auto read = ReadTileInfoProperties(Parsed(MaskedTsx("   " + c.Property + "\n")), "masked.tsx",
                                           TTileInfoTiles::Masked, info);
        EXPECT_EQ(read.error(), c.Error);
    }
    // Properties that state nothing the table holds, or state it twice.
    const struct {
        // These cases hold complete tileset texts, since a tile listed twice cannot be expressed
        // through MaskedTsx.
        std::string Tsx, Error;
    } whole[] = {
        {MaskedTsx("   <property name=\"topp\" type=\"int\" value=\"1\"/>\n"),
         "masked.tsx: tile 3, property \"topp\": no TileInfo property of these tiles (top, right, bottom, left, "
         "animation_next, behaviour, animation_time)"},
        {MaskedTsx("   <property name=\"top\" type=\"int\" value=\"1\"/>\n"
                   "   <property name=\"top\" type=\"int\" value=\"2\"/>\n"),
         "masked.tsx: tile 3, property \"top\": given twice; keep one"},
        {"<tileset name=\"masked\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" columns=\"4\">\n" +
             TilesetMarkerXml() + " <tile id=\"3\"/>\n <tile id=\"3\"/>\n</tileset>\n",
         "masked.tsx: tile 3 is listed twice; merge its properties into one"},
    };
    for (const auto& c : whole) {
        TTileInfo info = Table();
        EXPECT_EQ(ReadTileInfoProperties(Parsed(c.Tsx), "masked.tsx", TTileInfoTiles::Masked, info).error(), c.Error);
    }
    // A marker spelt otherwise than Tiled writes a bool.
    for (const char* marker : {"yes", "True"}) {
        // Without tile properties, the first "true" value in the text is the marker's, and the
        // marker is the only thing left to refuse.
        std::string tsx = MaskedTsx("");
        const std::string was = "value=\"true\"";
        tsx.replace(tsx.find(was), was.size(), std::string("value=\"") + marker + "\"");
        TTileInfo info = Table();
        EXPECT_EQ(ReadTileInfoProperties(Parsed(tsx), "masked.tsx", TTileInfoTiles::Masked, info).error(),
                  std::string("masked.tsx: the tileset's property \"tileinfo\" is \"") + marker +
                      "\"; it is true (the tiles' properties are the TileInfo) or false");
    }
    // A tile beyond the game's tiles.
    TTileInfo small = Table();
    // Only the top plane shrinks while MaskedCount stays 4, so the 3 in the expected message is
    // the plane's own size. Tile 3 would need a fourth entry.
    small.TopPlane.resize(3);
    auto beyond = ReadTileInfoProperties(Parsed(MaskedTsx("   <property name=\"top\" type=\"int\" value=\"1\"/>\n")),
                                         "masked.tsx", TTileInfoTiles::Masked, small);
    EXPECT_EQ(beyond.error(), "masked.tsx: tile 3, property \"top\": the game's TileInfo has no tile 3 (it holds 3)");
}
