#include "game/object_sprites.h"

#include <gtest/gtest.h>

#include "streams/memory_stream.h"

namespace {
TIniParserPtr IniFromText(const std::string& text) {
    auto ini = std::make_shared<TIniParser>();
    auto s = std::make_shared<TDynamicMemoryStream>();
    s->WriteString(text);
    s->Seek(0);
    ini->LoadIniFile(Source(*s), true);
    return ini;
}

struct SpriteCase {
    const char* what;
    const char* ini;
    const char* section;
    int32_t maxObject;
    std::vector<int32_t> sprites, xoffs, yoffs;
};

const SpriteCase kCases[] = {
    {"no max_object: empty even with object keys", "[sprites]\nobject1.sprite = 4\n", "sprites", -1, {}, {}, {}},
    {"negative max_object: kept, no entries", "[sprites]\nmax_object = -3\nobject0.sprite = 1\n", "sprites", -3, {}, {}, {}},
    {"missing section", "[other]\nmax_object = 2\n", "sprites", -1, {}, {}, {}},
    {"only object2 given", "[sprites]\nmax_object = 5\nobject2.sprite = 7\n", "sprites", 5,
     {-1, -1, 7, -1, -1, -1}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    {"negative offsets, hexadecimal, lower-case section name",
     "[KEEN4SPRITES]\nMAX_OBJECT = 3\nobject1.sprite = 0\nobject1.yoff = -8\nobject3.sprite = $C\nobject3.xoff = -$10\n",
     "keen4sprites", 3, {-1, 0, -1, 12}, {0, 0, 0, -16}, {0, -8, 0, 0}},
    {"object 0 is stored like any other", "[s]\nmax_object = 0\nobject0.sprite = 9\n", "s", 0, {9}, {0}, {0}},
    // Offsets beyond any level (2^20 pixels) are held there, so that no sum
    // with a cell position can leave 32 bits.
    {"offsets at the ends of 32 bits", "[s]\nmax_object = 1\nobject1.xoff = -2147483648\nobject1.yoff = 2147483647\n"
     "object0.xoff = 1048577\nobject0.yoff = -1048576\n", "s", 1, {-1, -1}, {1048576, -1048576}, {-1048576, 1048576}},
};

TEST(ObjectSprites, TableCases) {
    for (const SpriteCase& c : kCases) {
        SCOPED_TRACE(c.what);
        auto info = LoadObjectSprites(IniFromText(c.ini).get(), c.section);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->MaxObject, c.maxObject);
        EXPECT_EQ(info->SpriteNumbers, c.sprites);
        EXPECT_EQ(info->SpriteXOffs, c.xoffs);
        EXPECT_EQ(info->SpriteYOffs, c.yoffs);
    }
}

// Names and pictures: every number up to max_object has an entry ("" and
// -1 when not given); a name's commas and brackets are kept as written.
TEST(ObjectSprites, NamesAndPictures) {
    auto info = LoadObjectSprites(IniFromText("[t]\nmax_object = 3\npicture_background = 5\n"
                                              "object1.name = Keen start, facing right\nobject1.sprite = 6\n"
                                              "object3.name = Orc (hard)\nobject3.picture = 54\n")
                                      .get(),
                                  "t");
    EXPECT_EQ(info->Names, (std::vector<std::string>{"", "Keen start, facing right", "", "Orc (hard)"}));
    EXPECT_EQ(info->PictureNumbers, (std::vector<int32_t>{-1, -1, -1, 54}));
    EXPECT_EQ(info->PictureBackground, 5);
    EXPECT_EQ(info->NameOf(3), "Orc (hard)");
    EXPECT_EQ(info->NameOf(4), "");
    EXPECT_EQ(LoadObjectSprites(nullptr, "t")->PictureBackground, -1);
}

// Marks: a direction by its name in any case; a word that names none, an
// empty value and a missing key are no mark.
TEST(ObjectSprites, Marks) {
    auto info = LoadObjectSprites(IniFromText("[t]\nmax_object = 6\nobject1.mark = north\nobject2.mark = EAST\n"
                                              "object3.mark = South\nobject4.mark = west\nobject5.mark = up\n"
                                              "object6.mark =\nobject0.mark = northwest\n")
                                      .get(),
                                  "t");
    EXPECT_EQ(info->Marks, (std::vector<int32_t>{-1, kFacingNorth, kFacingEast, kFacingSouth, kFacingWest, -1, -1}));
}

TEST(ObjectSprites, NoIniGivesAnEmptyTable) {
    auto info = LoadObjectSprites(nullptr, "sprites");
    EXPECT_EQ(info->MaxObject, -1);
    EXPECT_TRUE(info->SpriteNumbers.empty());
}

TEST(ObjectSprites, HugeMaxObjectStopsAtTheLargestPlaneValue) {
    // A typo in a hand-written file must not allocate billions of entries.
    auto info = LoadObjectSprites(IniFromText("[s]\nmax_object = 2000000000\nobject65535.sprite = 3\n").get(), "s");
    EXPECT_EQ(info->MaxObject, 65535);
    ASSERT_EQ(info->SpriteNumbers.size(), 65536u);
    EXPECT_EQ(info->SpriteNumbers.back(), 3);
}
}  // namespace
