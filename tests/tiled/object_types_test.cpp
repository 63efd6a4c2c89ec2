#include "tiled/object_types.h"

#include <gtest/gtest.h>

// Each type of the table once, in its order: a row shown by a sprite or a
// picture in a colour of its own, a marker (neither) and a range in the
// labels' yellow; every type carries its value, a range's type its fields.
TEST(ObjectTypes, ColoursAndProperties) {
    TObjectSpriteInfo table;
    table.MaxObject = 3;
    table.Names = {"", "Keen", "Scroll block", "Orc"};
    table.SpriteNumbers = {-1, 4, -1, -1};
    table.PictureNumbers = {-1, -1, -1, 54};
    table.Labels.assign(4, "");
    table.Ranges.push_back({0x0100, 0xBFFF, "Door target", "DO|OR", {{"x", 8, 0xFF, 0}, {"y", 0, 0xFF, 0}}});
    const std::string xml = ObjectTypesXml(table);
    const std::string yellow = "#ffff55";
    auto type = [&](const std::string& name) {
        const size_t at = xml.find("<objecttype name=\"" + name + "\"");
        EXPECT_NE(at, std::string::npos) << name;
        return at == std::string::npos ? std::string() : xml.substr(at, xml.find("</objecttype>", at) - at);
    };
    const std::string keen = type("Keen"), scroll = type("Scroll block"), orc = type("Orc"), door = type("Door target");
    EXPECT_EQ(keen.find(yellow), std::string::npos) << keen;  // a sprite only
    EXPECT_EQ(orc.find(yellow), std::string::npos) << orc;    // a picture only
    EXPECT_NE(scroll.find(yellow), std::string::npos) << scroll;
    EXPECT_NE(door.find(yellow), std::string::npos) << door;
    EXPECT_NE(keen.find("color=\"#"), std::string::npos);
    EXPECT_NE(keen.substr(keen.find("color=")), orc.substr(orc.find("color=")));
    EXPECT_NE(keen.find("<property name=\"object\" type=\"int\" default=\"1\"/>"), std::string::npos) << keen;
    for (const char* p :
         {"<property name=\"object\" type=\"int\" default=\"256\"/>",
          "<property name=\"x\" type=\"int\" default=\"1\"/>", "<property name=\"y\" type=\"int\" default=\"0\"/>"})
        EXPECT_NE(door.find(p), std::string::npos) << p << "\n" << door;
}
