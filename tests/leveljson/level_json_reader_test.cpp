/*
 * Feeds JSON text to ParseLevelJson and checks both outcomes. One test reads a well-formed
 * document and compares the level number, name, size and plane values that come back. The other
 * runs a table of documents, malformed or outside the reader's limits, and compares the whole
 * error text, so a reworded message fails here. Both go through one helper that fixes the file
 * name, which is why the expected errors all start with the same prefix.
 */
#include <gtest/gtest.h>

#include "leveljson/level_json_reader.h"

namespace {
TOutcome<TLevelJson> Parse(const std::string& text) {
    return ParseLevelJson(std::vector<uint8_t>(text.begin(), text.end()), "Level 3.json");
}
}  // namespace

TEST(LevelJsonReader, ReadsTheDocumentTheJsonCommandWrites) {
    // The name goes in as UTF-8 (C3 A9) and must come out as the single Latin-1 byte E9. The line
    // breaks between the planes are plain JSON whitespace and must not matter.
    auto level = Parse(
        "{\"level\":3,\"name\":\"Caf\xC3\xA9\",\"width\":3,\"height\":2,\"planes\":[[1,2,3,4,5,6],\n"
        "[0,0,0,0,0,0],\n[0,65535,0,0,0,1]],\"tileinfo\":[{\"tile\":0,\"top\":1}]}\n");
    ASSERT_TRUE(level) << level.error();
    EXPECT_EQ(level->Level, 3);
    EXPECT_EQ(level->Name, "Caf\xE9");
    EXPECT_EQ(level->Width, 3);
    EXPECT_EQ(level->Height, 2);
    EXPECT_EQ(level->Planes[0], (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    // 65535 is the largest value a 16-bit cell holds, so the upper limit itself has to be
    // accepted; the refusal cases below use 70000.
    EXPECT_EQ(level->Planes[2][1], 65535);
}

TEST(LevelJsonReader, Refusals) {
    // Starts with a comma and ends with the brace that closes the document, so a case only has to
    // supply an unclosed head. Each plane has 6 values, which fits the 3 x 2 heads.
    const std::string planes = ",\"planes\":[[1,2,3,4,5,6],[0,0,0,0,0,0],[0,0,0,0,0,0]]}";
    struct TCase {
        std::string Text;
        std::string Error;
    };
    // The case that uses this adds 40 closing brackets, so the text is well formed and only its
    // depth can be refused.
    std::string deep(40, '[');
    // Four million values in 8 MB: counted and refused before a document of
    // them is built (it would take hundreds of megabytes).
    std::string many = "{\"level\":3,\"x\":[0";
    for (int i = 0; i < 4000000; ++i) many += ",0";
    many += "]}";
    // Cells in the messages are (x, y), counted along the rows: with a width of 3, the bad value
    // at index 5 is cell (2, 1) and the one at index 3 is cell (0, 1). The malformed first case is
    // 11 characters long, so its error is at column 12, just past the end.
    const TCase cases[] = {
        {"{\"level\":3,",
         "Level 3.json: the JSON is malformed (parse error at line 1, column 12: syntax error while "
         "parsing object key - unexpected end of input; expected string literal)"},
        {"[1]", "Level 3.json: not a level document (no object at the top)"},
        {"{\"width\":3,\"height\":2" + planes, "Level 3.json: \"level\" is missing"},
        {"{\"level\":100,\"width\":3,\"height\":2" + planes, "Level 3.json: \"level\" is 100, outside 0 to 99"},
        {"{\"level\":3,\"width\":3.5,\"height\":2" + planes, "Level 3.json: \"width\" is not a whole number"},
        {"{\"level\":3,\"width\":3,\"height\":0" + planes, "Level 3.json: \"height\" is 0, outside 1 to 65535"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"name\":7" + planes, "Level 3.json: \"name\" is not a string"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"name\":\"\xE2\x82\xAC\"" + planes,
         "Level 3.json: the name holds a character the game cannot store (only Latin-1 ones)"},
        {"{\"level\":3,\"width\":3,\"height\":2}", "Level 3.json: \"planes\" is missing"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"planes\":[[],[]]}",
         "Level 3.json: \"planes\" is not a list of 3 planes"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"planes\":[[1,2,3,4,5],[0,0,0,0,0,0],[0,0,0,0,0,0]]}",
         "Level 3.json: plane 0: 5 values for 3 x 2 cells"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"planes\":[[1,2,3,4,5,6],[0,0,0,0,0,-1],[0,0,0,0,0,0]]}",
         "Level 3.json: plane 1, cell (2, 1): -1 is outside 0 to 65535"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"planes\":[[1,2,3,4,5,6],[0,0,0,0,0,0],[0,0,0,\"a\",0,0]]}",
         "Level 3.json: plane 2, cell (0, 1): \"a\" is not a whole number"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"planes\":[[1,2,3,4,5,6],[0,0,0,0,0,0],[0,0,0,70000,0,0]]}",
         "Level 3.json: plane 2, cell (0, 1): 70000 is outside 0 to 65535"},
        {"{\"level\":3,\"x\":" + deep + std::string(40, ']') + "}",
         "Level 3.json: the JSON is nested more than 16 deep"},
        {many, "Level 3.json: the JSON holds more than 3211264 values, more than any level"},
        {"{\"level\":333e333}", "Level 3.json: the JSON is malformed (number overflow parsing '333e333')"},
        // Tiled's own JSON map, saved under a level file's name.
        {"{\"compressionlevel\":-1,\"height\":17,\"layers\":[],\"tiledversion\":\"1.10.2\",\"tilesets\":[],"
         "\"type\":\"map\",\"width\":24}",
         "Level 3.json: a Tiled map saved in Tiled's JSON form, not a level document of the json command; save it in "
         "Tiled's XML form as Level 3.tmx to import it"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"objects\":{}" + planes.substr(0, planes.size() - 1) + "}",
         "Level 3.json: \"objects\" is not a list"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"objects\":[{\"x\":1,\"y\":0}]" + planes,
         "Level 3.json: objects, entry 0: \"object\" is missing"},
        {"{\"level\":3,\"width\":3,\"height\":2,\"objects\":[{\"x\":1,\"y\":0,\"object\":1},{\"x\":-1,\"y\":0,"
         "\"object\":1}]" +
             planes,
         "Level 3.json: objects, entry 1: \"x\" is -1, outside 0 to 65535"},
    };
    for (const TCase& c : cases) {
        auto level = Parse(c.Text);
        // The error is read only after a refusal, so a document that is wrongly accepted ends the
        // test here, while a wrong message lets the remaining cases run.
        ASSERT_FALSE(level) << c.Text;
        EXPECT_EQ(level.error(), c.Error) << c.Text;
    }
}
