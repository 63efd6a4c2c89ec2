/*
 * Checks how an object table is read from a section of INI text and how the loaded table then
 * answers questions about 16-bit object values. Text goes through IniFromText into a parser and
 * through LoadObjectSprites into a table, or into an error that names the offending key. Rows give
 * one number its name, sprite and offsets, while ranges pack named fields into the bits of many
 * values. The later tests go both ways, from a value to type, fields and label, and from type and
 * fields back to a value, so a change to one direction has to be matched in the other.
 */
#include "game/object_sprites.h"

#include <gtest/gtest.h>

#include "streams/memory_stream.h"

namespace {
// A table that loads.
TObjectSpriteInfoPtr Loaded(TIniParser* ini, const std::string& section) {
    // A failed load is reported with its message, and the caller still gets an empty table instead
    // of null. Tests can therefore dereference the result at once; those that index into it check
    // the size or compare whole vectors.
    TOutcome<TObjectSpriteInfoPtr> table = LoadObjectSprites(ini, section);
    EXPECT_TRUE(table) << table.error();
    return table ? *table : std::make_shared<TObjectSpriteInfo>();
}

TIniParserPtr IniFromText(const std::string& text) {
    auto ini = std::make_shared<TIniParser>();
    auto s = std::make_shared<TDynamicMemoryStream>();
    s->WriteString(text);
    // Writing leaves the position at the end of the text, so without going back to 0 the parser
    // would find nothing to read.
    s->Seek(0);
    ini->LoadIniFile(TSource(*s), true);
    return ini;
}

// One INI text with the table expected from it. The three vectors are indexed by object number and
// hold MaxObject + 1 entries, so they are empty when MaxObject is negative.
struct TSpriteCase {
    const char* What;
    const char* Ini;
    const char* Section;
    int32_t MaxObject;
    std::vector<int32_t> Sprites, Xoffs, Yoffs;
};

// An object without a sprite key gets -1 and without offset keys 0, which keeps a given sprite 0
// apart from a missing one. A dollar sign marks hexadecimal, also after a minus: $C is 12 and -$10
// is -16. In the last case 1048577 is one past the limit and comes back as 1048576, while -1048576
// lies exactly on it and stays.
const TSpriteCase kCases[] = {
    {"no max_object: empty even with object keys", "[sprites]\nobject1.sprite = 4\n", "sprites", -1, {}, {}, {}},
    {"negative max_object: kept, no entries",
     "[sprites]\nmax_object = -3\nobject0.sprite = 1\n",
     "sprites",
     -3,
     {},
     {},
     {}},
    {"missing section", "[other]\nmax_object = 2\n", "sprites", -1, {}, {}, {}},
    {"only object2 given",
     "[sprites]\nmax_object = 5\nobject2.sprite = 7\n",
     "sprites",
     5,
     {-1, -1, 7, -1, -1, -1},
     {0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0}},
    {"negative offsets, hexadecimal, lower-case section name",
     "[KEEN4SPRITES]\nMAX_OBJECT = 3\nobject1.sprite = 0\nobject1.yoff = -8\nobject3.sprite = $C\nobject3.xoff = "
     "-$10\n",
     "keen4sprites",
     3,
     {-1, 0, -1, 12},
     {0, 0, 0, -16},
     {0, -8, 0, 0}},
    {"object 0 is stored like any other", "[s]\nmax_object = 0\nobject0.sprite = 9\n", "s", 0, {9}, {0}, {0}},
    // Offsets beyond any level (2^20 pixels) are held there, so that no sum
    // with a cell position can leave 32 bits.
    {"offsets at the ends of 32 bits",
     "[s]\nmax_object = 1\nobject1.xoff = -2147483648\nobject1.yoff = 2147483647\n"
     "object0.xoff = 1048577\nobject0.yoff = -1048576\n",
     "s",
     1,
     {-1, -1},
     {1048576, -1048576},
     {-1048576, 1048576}},
};

TEST(ObjectSprites, TableCases) {
    for (const TSpriteCase& c : kCases) {
        SCOPED_TRACE(c.What);
        // The parser is a temporary that is released at the end of this statement, while the table
        // is read afterwards. A table must therefore hold its own copies of names and numbers and
        // keep no pointer into the parser.
        auto info = Loaded(IniFromText(c.Ini).get(), c.Section);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->MaxObject, c.MaxObject);
        // Comparing whole vectors checks their length too, so an entry too many or too few fails
        // as well as a wrong number.
        EXPECT_EQ(info->SpriteNumbers, c.Sprites);
        EXPECT_EQ(info->SpriteXOffs, c.Xoffs);
        EXPECT_EQ(info->SpriteYOffs, c.Yoffs);
    }
}

// Names and pictures: every number up to max_object has an entry ("" and
// -1 when not given); a name's commas and brackets are kept as written.
TEST(ObjectSprites, NamesAndPictures) {
    auto info = Loaded(IniFromText("[t]\nmax_object = 3\npicture_background = 5\n"
                                   "object1.name = Keen start, facing right\nobject1.sprite = 6\n"
                                   "object3.name = Orc (hard)\nobject3.picture = 54\n")
                           .get(),
                       "t");
    EXPECT_EQ(info->Names, (std::vector<std::string>{"", "Keen start, facing right", "", "Orc (hard)"}));
    EXPECT_EQ(info->PictureNumbers, (std::vector<int32_t>{-1, -1, -1, 54}));
    EXPECT_EQ(info->PictureBackground, 5);
    EXPECT_EQ(info->NameOf(3), "Orc (hard)");
    // 4 is one past max_object; asking for it must give an empty name and not read beyond the end
    // of Names.
    EXPECT_EQ(info->NameOf(4), "");
    // Without a parser there is no key to read, and the background then stays at -1, which cannot
    // be mistaken for a picture number.
    EXPECT_EQ(Loaded(nullptr, "t")->PictureBackground, -1);
}

// Marks: a direction by its name in any case; a word that names none, an
// empty value and a missing key are no mark.
TEST(ObjectSprites, Marks) {
    auto info = Loaded(IniFromText("[t]\nmax_object = 6\nobject1.mark = north\nobject2.mark = EAST\n"
                                   "object3.mark = South\nobject4.mark = west\nobject5.mark = up\n"
                                   "object6.mark =\nobject0.mark = northwest\n")
                           .get(),
                       "t");
    // The entries stand in order of object number, so the first is object0, although its key comes
    // last in the text. Its word, northwest, begins with a direction but must match as a whole,
    // and so gives -1.
    EXPECT_EQ(info->Marks, (std::vector<int32_t>{-1, kFacingNorth, kFacingEast, kFacingSouth, kFacingWest, -1, -1}));
}

// A null parser is valid input and not an error: the result equals that of a missing section, with
// MaxObject -1 and no entries.
TEST(ObjectSprites, NoIniGivesAnEmptyTable) {
    auto info = Loaded(nullptr, "sprites");
    EXPECT_EQ(info->MaxObject, -1);
    EXPECT_TRUE(info->SpriteNumbers.empty());
}

TEST(ObjectSprites, HugeMaxObjectStopsAtTheLargestPlaneValue) {
    // A typo in a hand-written file must not allocate billions of entries.
    auto info = Loaded(IniFromText("[s]\nmax_object = 2000000000\nobject65535.sprite = 3\n").get(), "s");
    // Object values have 16 bits, so max_object is cut to 65535 instead of the table being
    // refused. Numbers 0 to 65535 make 65536 entries, and the key for object 65535 must still
    // reach the last of them.
    EXPECT_EQ(info->MaxObject, 65535);
    ASSERT_EQ(info->SpriteNumbers.size(), 65536u);
    EXPECT_EQ(info->SpriteNumbers.back(), 3);
}
}  // namespace

// Markers and encoded values: a row's label, a label made from a name, a
// range's name, type, fields and label; a value no row and no range names
// is unknown. Rows win over ranges.
TEST(ObjectSprites, MarkersAndRanges) {
    // The second range, 3 to 18, deliberately covers numbers that rows could hold as well. Row 3
    // has a name and wins; 4 is within max_object but has no name, so the range answers for it.
    auto info = Loaded(IniFromText("[t]\nmax_object = 4\n"
                                   "object1.name = Scroll block\nobject1.label = SB|H\n"
                                   "object2.name = 9 lives\nobject3.name = Door\n"
                                   "range1.first = $0100\nrange1.last = $BFFF\nrange1.type = Door target\n"
                                   "range1.label = DO|OR\n"
                                   "range1.field1.name = x\nrange1.field1.shift = 8\nrange1.field1.mask = $FF\n"
                                   "range1.field2.name = y\nrange1.field2.mask = $FF\n"
                                   "range2.first = 3\nrange2.last = 18\nrange2.type = Level entrance\n"
                                   "range2.label = LV|{level}\n"
                                   "range2.field1.name = level\nrange2.field1.base = -2\n")
                           .get(),
                       "t");
    ASSERT_EQ(info->Ranges.size(), 2u);
    // The answers expected for one value. Fields compares in order, so the fields must come out in
    // the order of their numbers in the section.
    struct TCase {
        uint16_t value;
        const char* name;
        const char* type;
        const char* Label;
        TObjectFields Fields;
    };
    // A field is the value shifted right, masked, then added to its base: $0C05 gives x = $0C = 12
    // and y = 5, and 18 with base -2 gives level 16. A row without a label takes two characters of
    // its name, passing over the space, so "9 lives" becomes "9l". The last two values, $C000 and
    // 19, each lie one past the end of a range.
    const TCase cases[] = {
        {1, "Scroll block", "Scroll block", "SB|H", {}},
        {2, "9 lives", "9 lives", "9l", {}},
        {3, "Door", "Door", "Do", {}},  // the row, not the range
        {4, "Level entrance, level 2", "Level entrance", "LV|2", {{"level", 2}}},
        {18, "Level entrance, level 16", "Level entrance", "LV|16", {{"level", 16}}},
        {0x0C05, "Door target, x 12, y 5", "Door target", "DO|OR", {{"x", 12}, {"y", 5}}},
        {0xC000, "", "", "", {}},
        {19, "", "", "", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(info->NameOf(c.value), c.name);
        EXPECT_EQ(info->TypeOf(c.value), c.type);
        EXPECT_EQ(info->LabelOf(c.value), c.Label);
        EXPECT_EQ(info->FieldsOf(c.value), c.Fields);
    }
}

// The value of a type: a row's number (of rows of one name the one given);
// a range's value from its fields,
// else from a given value of the range, else its first; fields that make
// no value of the range fail; an unknown type gives none.
TEST(ObjectSprites, ValueOfType) {
    auto info = Loaded(IniFromText("[t]\nmax_object = 4\nobject2.name = Gem\nobject4.name = Gem\n"
                                   "range1.first = $0100\nrange1.last = $BFFF\nrange1.type = Door target\n"
                                   "range1.field1.name = x\nrange1.field1.shift = 8\nrange1.field1.mask = $FF\n"
                                   "range1.field2.name = y\nrange1.field2.mask = $FF\n")
                           .get(),
                       "t");
    // ValueOfType has two layers of failure, which the expected number tells apart: no result at
    // all for a type the table does not know (-2), and a result holding an error when the type
    // exists but the fields make no value of it (-1).
    struct TCase {
        const char* What;
        const char* type;
        std::vector<std::pair<std::string, int64_t>> Fields;
        std::optional<uint16_t> Fallback;
        int32_t value;  // -1: fails, -2: no such type
    };
    // Given fields replace only their own bits of a starting value. With y = 9 over $0C05, x stays
    // 12 and the result is $0C09; $C000 is outside the range, so the start is its first value
    // $0100 and the result $0109. With x = 0 that start becomes $0000, below the range, and fails;
    // x = 256 does not fit the mask $FF. For rows, the given 7 is no Gem, so the first one, 2, is
    // taken.
    const TCase cases[] = {
        {"row", "Gem", {}, 7, 2},
        {"rows of one name: the given one", "Gem", {}, 4, 4},
        {"both fields", "Door target", {{"x", 12}, {"y", 5}}, std::nullopt, 0x0C05},
        {"one field over a value of the range", "Door target", {{"y", 9}}, 0x0C05, 0x0C09},
        {"one field over a value outside the range", "Door target", {{"y", 9}}, 0xC000, 0x0109},
        {"no fields: the first value", "Door target", {}, std::nullopt, 0x0100},
        {"field past its mask", "Door target", {{"x", 256}}, std::nullopt, -1},
        {"fields outside the range", "Door target", {{"x", 0}}, std::nullopt, -1},
        {"negative field", "Door target", {{"y", -1}}, std::nullopt, -1},
        {"unknown type", "Dragon", {}, std::nullopt, -2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Returning nothing means the field was not given, which is different from giving it as 0:
        // a missing field keeps the bits of the starting value, a 0 clears them.
        auto field = [&](const std::string& name) -> std::optional<int64_t> {
            for (const auto& [n, v] : c.Fields)
                if (n == name) return v;
            return std::nullopt;
        };
        const auto v = info->ValueOfType(c.type, field, c.Fallback);
        // The unknown type has to be dealt with first, since the checks below look inside the
        // result and need one to be there.
        if (c.value == -2) {
            EXPECT_FALSE(v);
            continue;
        }
        ASSERT_TRUE(v);
        if (c.value == -1) {
            EXPECT_FALSE(*v);
        } else {
            ASSERT_TRUE(*v) << v->error();
            EXPECT_EQ(**v, c.value);
        }
    }
}

// A table that would not read back what it shows is refused when read,
// naming the key: each case is one slip added to a table that loads.
TEST(ObjectSprites, TablesThatCannotReadBackAreRefused) {
    const std::string base =
        "[t]\nmax_object = 2\nobject1.name = Door\n"
        "range1.first = $0100\nrange1.last = $BFFF\nrange1.type = Door target\n"
        "range1.field1.name = x\nrange1.field1.shift = 8\nrange1.field1.mask = $FF\n"
        "range1.field2.name = y\nrange1.field2.mask = $FF\n";
    // Shows that the base loads by itself, so that each refusal below can only come from the lines
    // added to it. The base ends in a line break and has one section, so added keys also land in
    // [t].
    ASSERT_TRUE(LoadObjectSprites(IniFromText(base).get(), "t"));
    // Both parts of the message are checked: the full key, which tells the user where to look, and
    // a piece of the reason, so that a table refused for some other slip does not pass.
    struct TCase {
        const char* Added;
        const char* Named;  // the key the message names
        const char* Why;    // part of the message
    };
    // Ranges and fields are numbered without gaps, so range90 after range1 is refused with a hint
    // at range2.first, and field4 with one at field3.name. Bits are checked by position: mask $FF
    // at shift 12 takes bits 12 to 19 and passes bit 15, and $FF at shift 8 shares bits 8 to 15
    // with a mask of $FFFF. A range from $BF00 overlaps one that ends at $BFFF. A row may not bear
    // a range's type either, as the name would then stand for two things.
    const TCase cases[] = {
        {"range90.first = 5\n", "[t] range90.first", "range2.first"},
        {"range2.type = Lone\n", "[t] range2.type", "would not be read"},
        {"range1.lable = DO\n", "[t] range1.lable", "no key of the object table"},
        {"range1.field1.shfit = 3\n", "[t] range1.field1.shfit", "no key"},
        {"range1.field4.name = z\n", "[t] range1.field4.name", "field3.name"},
        {"range2.first = $C000\nrange2.last = $C0FF\nrange2.type = Door target\nrange2.field1.name = x\n"
         "range2.field1.shift = 8\nrange2.field1.mask = $FF\nrange2.field2.name = x\nrange2.field2.mask = $FF\n",
         "[t] range2.field2.name", "two fields named"},
        {"range2.first = $BF00\nrange2.last = $C0FF\nrange2.type = Late\n", "[t] range2.first", "overlaps Door target"},
        {"range2.first = 70000\nrange2.type = Big\n", "[t] range2.first", "70000 lies outside 0 to 65535"},
        {"range2.first = 9\nrange2.last = 2\nrange2.type = Backwards\n", "[t] range2.last", "before the first value"},
        {"range2.first = 9\n", "[t] range2.first", "no type"},
        {"range2.first = 9\nrange2.type = T\nrange2.field1.name = f\nrange2.field1.shift = 40\n",
         "[t] range2.field1.shift", "40 lies outside 0 to 15"},
        {"range2.first = 9\nrange2.type = T\nrange2.field1.name = f\nrange2.field1.mask = $1FFFF\n",
         "[t] range2.field1.mask", "lies outside 1 to 65535"},
        {"range2.first = 9\nrange2.type = T\nrange2.field1.name = f\nrange2.field1.mask = $FF\n"
         "range2.field1.shift = 12\n",
         "[t] range2.field1.mask", "passes bit 15"},
        {"range2.first = 9\nrange2.type = T\nrange2.field1.name = f\nrange2.field1.mask = ten\n",
         "[t] range2.field1.mask", "is not a number"},
        {"range2.first = 9\nrange2.type = T\nrange2.field1.name = x\nrange2.field1.mask = $FFFF\n"
         "range2.field2.name = y\nrange2.field2.shift = 8\nrange2.field2.mask = $FF\n",
         "[t] range2.field2.mask", "shares bits"},
        {"range2.first = 9\nrange2.type = T\nrange2.field1.name = object\n", "[t] range2.field1.name",
         "property every object has"},
        {"range2.first = 9\nrange2.type = T\x1b[31m\x07x\n", "[t] range2.type", "control character"},
        {"object2.name = Be\x07ll\n", "[t] object2.name", "control character"},
        {"object2.name = Door target\n", "[t] object2.name", "also the type of a range"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Added);
        const TOutcome<TObjectSpriteInfoPtr> table = LoadObjectSprites(IniFromText(base + c.Added).get(), "t");
        // This has to stop the case, because the next lines ask for the error, which exists only
        // when loading failed.
        ASSERT_FALSE(table);
        EXPECT_NE(table.error().find(c.Named), std::string::npos) << table.error();
        EXPECT_NE(table.error().find(c.Why), std::string::npos) << table.error();
    }
}

// Two ranges of one type: every value of both reads back as itself from
// its type and fields, and an edited field lands in the object's own range.
TEST(ObjectSprites, EveryEncodedValueReadsBack) {
    // The two Door target ranges meet at $BFFF and $C000 and differ in fields: the first has x and
    // y, the second only y. Type and fields alone therefore do not tell which range a value came
    // from.
    auto info = Loaded(IniFromText("[t]\nmax_object = 1\n"
                                   "range1.first = $0100\nrange1.last = $BFFF\nrange1.type = Door target\n"
                                   "range1.field1.name = x\nrange1.field1.shift = 8\nrange1.field1.mask = $FF\n"
                                   "range1.field2.name = y\nrange1.field2.mask = $FF\n"
                                   "range2.first = $C000\nrange2.last = $C0FF\nrange2.type = Door target\n"
                                   "range2.field1.name = y\nrange2.field1.mask = $FF\n"
                                   "range3.first = 3\nrange3.last = 18\nrange3.type = Level entrance\n"
                                   "range3.field1.name = level\nrange3.field1.base = -2\n")
                           .get(),
                       "t");
    // The counter is wider than the values on purpose: a 16-bit one would wrap from $FFFF to 0 and
    // the loop would never end.
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
        const auto o = static_cast<uint16_t>(v);
        // Values that no range covers have no fields to rebuild them from, so they are left out.
        if (!info->RangeOf(o)) continue;
        const TObjectFields fields = info->FieldsOf(o);
        // The value itself is passed as the last argument, because that is what picks the range
        // when two share a type. For $C005 the only field is y = 5; started from the first range's
        // first value, it would give $0105 instead.
        const auto back = info->ValueOfType(
            info->TypeOf(o),
            [&](const std::string& name) -> std::optional<int64_t> {
                for (const auto& [n, f] : fields)
                    if (n == name) return f;
                return std::nullopt;
            },
            o);
        ASSERT_TRUE(back && *back) << v;
        ASSERT_EQ(**back, o) << v;
    }
    // Only y is given, as when a user edits one field of an object. $C005 lies in the second
    // range, so the result stays there as $C009 and does not move to $0109 in the first.
    const auto edited = info->ValueOfType(
        "Door target",
        [](const std::string& name) -> std::optional<int64_t> {
            return name == "y" ? std::optional<int64_t>(9) : std::nullopt;
        },
        0xC005);
    ASSERT_TRUE(edited && *edited);
    EXPECT_EQ(**edited, 0xC009);
}

// A label's marks are filled in one pass: a value is never read as a mark
// again, unknown marks and stray braces stay, and a label of 20,000 marks
// is made at once.
TEST(ObjectSprites, LabelMarksAreFilledInOnce) {
    // 20,000 marks of three characters make a label of 60,000, long enough for an approach that
    // searches again from the start after each replacement to show in the running time.
    std::string many;
    for (int i = 0; i < 20000; ++i) many += "{x}";
    auto info = Loaded(IniFromText("[t]\nmax_object = 0\n"
                                   "range1.first = $0100\nrange1.last = $01FF\nrange1.type = Door target\n"
                                   "range1.label = {{x}}|{y}{z}{\n"
                                   "range1.field1.name = x\nrange1.field1.shift = 8\nrange1.field1.mask = $FF\n"
                                   "range1.field2.name = y\nrange1.field2.mask = $FF\n"
                                   "range2.first = 5\nrange2.type = Many\nrange2.field1.name = x\nrange2.label = " +
                                   many + "\n")
                           .get(),
                       "t");
    // $0107 has x = 1 and y = 7. In {{x}} only the inner braces form the mark, so the outer pair
    // stays around the 1; reading the result again would see {1} as another mark. {z} names no
    // field and the last brace is never closed, so both are kept as written.
    EXPECT_EQ(info->LabelOf(0x0107), "{1}|7{z}{");
    std::string fives;
    for (int i = 0; i < 20000; ++i) fives += "5";
    // range2 gives no last value and so covers 5 alone, and its field has neither shift nor mask,
    // so x is the whole value. Each mark then yields one digit.
    EXPECT_EQ(info->LabelOf(5), fives);
}
