/*
 * Feeds the Tiled map reader XML text built in memory and compares either the parsed map or the
 * message it refuses with. Small encoders turn a list of tile ids into the layer formats, Map
 * wraps the result in a document of 3 x 2 cells, and Parse hands that to ParseTmx with a loader
 * that knows a single tileset file. The bounds tests add inputs that are cheap to write but costly
 * to read, and pass one TTiledReadState through several parses to show what they share. Tests of
 * path lookup and file kinds work on real entries in a temporary directory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>

#include "test_support.h"
#include "tiled/layer_data.h"
#include "tiled/tmx_reader.h"
#include "tiled/xml_bounds.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Packs three bytes at a time into a 24-bit number and writes it as four 6-bit digits. A last
// group of one or two bytes is filled with zero bits and its unused digits become '=': the single
// byte 1 gives v = 0x010000, digits 0 and 16, so "AQ==". Empty input gives empty text.
std::string Base64(const std::vector<uint8_t>& in) {
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t{in[i]} << 16;
        if (i + 1 < in.size()) v |= uint32_t{in[i + 1]} << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += a[(v >> 18) & 63];
        out += a[(v >> 12) & 63];
        out += i + 1 < in.size() ? a[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? a[v & 63] : '=';
    }
    return out;
}

// Lays each id out as four bytes, lowest first, the cell form inside base64 layer data. 0x80000004
// becomes 04 00 00 80, and the six ids of kGids make 24 bytes, the figure that the size errors in
// Refusals quote.
std::vector<uint8_t> LittleEndian(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> out;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(g >> (8 * k)));
    return out;
}

// Compresses the input in one call, with a gzip wrapper or a zlib one, so that the same ids can be
// tested under both compression names.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in, bool gzip) {
    z_stream z{};
    // In zlib's window argument 15 is the largest window with a zlib header; adding 16, hence 31,
    // asks for a gzip header and trailer instead.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    // A single deflate call with Z_FINISH completes only if the whole result fits, so the buffer
    // starts at zlib's upper bound plus some room and is cut to total_out afterwards.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A 3 x 2 map over the given layer data and object group.
std::string Map(const std::string& data, const std::string& more = "") {
    // The UTF-8 declaration and the five bytes of the name value are also search targets:
    // ReadsTheEncodingTheFileDeclares replaces both, so changing either here breaks that test. The
    // extra text goes after the layer but still inside the map, which lets callers append
    // tilesets, groups and object groups.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"16\" "
           "tileheight=\"16\" infinite=\"0\">\n"
           " <properties><property name=\"name\" value=\"Caf\xC3\xA9\"/></properties>\n"
           " <tileset firstgid=\"1\" source=\"a.tsx\"/>\n"
           " <layer id=\"1\" name=\"Background\" width=\"3\" height=\"2\">\n" +
           data + "\n </layer>\n" + more + "</map>\n";
}

// The numbers agree with each other: an 80 x 32 image cut into 16 x 16 tiles has 5 columns and 2
// rows, hence 10 tiles. With firstgid 1 they take the ids 1 to 10.
const char* kTsx =
    "<?xml version=\"1.0\"?><tileset name=\"unmasked\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"10\" "
    "columns=\"5\"><image source=\"a.png\" width=\"80\" height=\"32\"/>"
    "<tile id=\"2\"><properties><property name=\"top\" type=\"int\" value=\"1\"/></properties></tile></tileset>";

// Serves as the loader ParseTmx calls for a tileset's source. Any name but "a.tsx" fails, and the
// failure text reappears word for word in the "gone.tsx" case of Refusals.
TOutcome<std::vector<uint8_t>> Tsx(const std::string& source) {
    if (source == "a.tsx") return Bytes(kTsx);
    return TOutcome<std::vector<uint8_t>>::Fail(source + ": no such file");
}

// The second argument is the name errors begin with, which is why the expected messages start with
// "Level 1.tmx: ".
TOutcome<TTiledMap> Parse(const std::string& text) { return ParseTmx(Bytes(text), "Level 1.tmx", Tsx); }

// Row by row: 1, 2, 3 on top, then 0x80000004, 0, 10. The fourth id has its top bit set, which
// Tiled uses as a flip flag, so the test notices a reader that drops flags or parses ids as signed
// 32-bit numbers. The 0 is an empty cell and 10 the last id of a.tsx.
const std::vector<uint32_t> kGids = {1, 2, 3, 0x80000004u, 0, 10};

}  // namespace

TEST(TmxReader, EveryLayerFormatGivesTheSameIds) {
    const auto raw = LittleEndian(kGids);
    // Each variant also carries a quirk of its format: the CSV breaks the line after a comma, the
    // plain base64 has white space around it, and the XML form leaves out gid for the empty cell,
    // which must read as 0. 2147483652 is 0x80000004 in decimal.
    const std::string formats[] = {
        "<data encoding=\"csv\">\n1,2,3,\n2147483652,0,10\n</data>",
        "<data encoding=\"base64\">\n   " + Base64(raw) + "\n  </data>",
        "<data encoding=\"base64\" compression=\"zlib\">" + Base64(Deflate(raw, false)) + "</data>",
        "<data encoding=\"base64\" compression=\"gzip\">" + Base64(Deflate(raw, true)) + "</data>",
        "<data><tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/><tile gid=\"2147483652\"/><tile/><tile "
        "gid=\"10\"/></data>",
    };
    for (const std::string& data : formats) {
        auto map = Parse(Map(data));
        // The outcome holds a map only on success, so this has to stop the test before the checks
        // below dereference it.
        ASSERT_TRUE(map) << map.error();
        ASSERT_EQ(map->Layers.size(), 1u);
        EXPECT_EQ(map->Layers[0].Gids, kGids) << data;
        EXPECT_EQ(map->Width, 3);
        EXPECT_EQ(map->TileWidth, 16);
        ASSERT_NE(FindProperty(map->Properties, "name"), nullptr);
        EXPECT_EQ(FindProperty(map->Properties, "name")->Value, "Caf\xC3\xA9");
        ASSERT_EQ(map->Tilesets.size(), 1u);
        // FirstGid comes from the map file, while the count, name and tiles come from the TSX the
        // loader returned; the two halves have to meet in one tileset.
        EXPECT_EQ(map->Tilesets[0].FirstGid, 1);
        EXPECT_EQ(map->Tilesets[0].TileCount, 10);
        EXPECT_EQ(map->Tilesets[0].Name, "unmasked");
        EXPECT_EQ(map->Tilesets[0].Source, "a.tsx");
        ASSERT_EQ(map->Tilesets[0].Tiles.size(), 1u);
        EXPECT_EQ(map->Tilesets[0].Tiles[0].Properties[0].Value, "1");
    }
}

TEST(TmxReader, ObjectsTilesetsInsideAndLayerGroups) {
    // The ids continue those of a.tsx: 1 to 10 belong to it, so the embedded tileset starts at 11,
    // and id 12 in the nested layer and the object is its local tile 1. The nested layer states no
    // width or height of its own.
    auto map = Parse(Map("<data encoding=\"csv\">1,1,1,1,1,1</data>",
                         " <tileset firstgid=\"11\" name=\"sprites\" tilecount=\"2\" columns=\"0\">"
                         "<tile id=\"0\"><image source=\"s.png\" width=\"8\" height=\"8\"/></tile></tileset>\n"
                         " <group name=\"g\"><layer name=\"Foreground\"><data encoding=\"csv\">0,0,0,0,0,12</data>"
                         "</layer></group>\n"
                         " <objectgroup id=\"3\" name=\"Objects\">\n"
                         "  <object id=\"4\" name=\"34\" gid=\"12\" x=\"16.5\" y=\"32\" width=\"8\" height=\"8\">"
                         "<properties><property name=\"object\" type=\"int\" value=\"34\"/>"
                         "<property name=\"note\">two\nlines</property></properties></object>\n"
                         "  <object id=\"5\" x=\"0\" y=\"0\" width=\"16\" height=\"16\"/>\n"
                         " </objectgroup>\n"));
    ASSERT_TRUE(map) << map.error();
    ASSERT_EQ(map->Tilesets.size(), 2u);
    EXPECT_EQ(map->Tilesets[1].FirstGid, 11);
    // A tileset written inside the map has no file, so its source stays empty.
    EXPECT_EQ(map->Tilesets[1].Source, "");
    EXPECT_EQ(map->Tilesets[1].TileCount, 2);
    // FindLayer has to see the layer although it sits inside a group element rather than directly
    // under the map.
    ASSERT_NE(map->FindLayer("Foreground"), nullptr);
    EXPECT_EQ(map->FindLayer("Foreground")->Gids.back(), 12u);
    const TTiledObjectGroup* objects = map->FindObjectGroup("Objects");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->Objects.size(), 2u);
    const TTiledObject& o = objects->Objects[0];
    EXPECT_EQ(o.Id, 4);
    EXPECT_EQ(o.Name, "34");
    EXPECT_EQ(o.Gid, 12u);
    EXPECT_DOUBLE_EQ(o.X, 16.5);
    EXPECT_DOUBLE_EQ(o.Y, 32);
    // The object's name is "34" and its property also holds 34, but only the property carries a
    // type; the two must not be mixed up.
    EXPECT_EQ(FindProperty(o.Properties, "object")->Type, "int");
    // This property has no value attribute: its value is the element's text, and the line break in
    // it has to survive.
    EXPECT_EQ(FindProperty(o.Properties, "note")->Value, "two\nlines");
    // An object without a gid attribute, here a plain rectangle, must be told apart from a tile
    // object by a Gid that tests false.
    EXPECT_FALSE(objects->Objects[1].Gid);
}

TEST(TmxReader, Refusals) {
    const auto raw = LittleEndian(kGids);
    // Error is the entire message, compared for equality, so rewording one in the reader means
    // updating it here.
    struct TCase {
        std::string Text;
        std::string Error;
    };
    // One zero cell too many: 24 + 4 = 28 bytes. It is used both raw and compressed, because the
    // two paths report the excess differently.
    std::vector<uint8_t> longer = raw;
    longer.resize(raw.size() + 4);
    // Cells are named (column, row) in a layer 3 wide: the third value is (2, 0), the sixth (2,
    // 1), and the missing seventh after a trailing comma (0, 2). 99999999999 does not fit in 32
    // bits. 3000 x 2000 is 6,000,000 cells, above the limit of 1,048,576, and is refused from the
    // attributes alone, as that map has no layer.
    const TCase cases[] = {
        {Map("<data encoding=\"base64\" compression=\"zstd\">KLUv/QBYAA==</data>"),
         "Level 1.tmx: layer \"Background\": zstd-compressed layer data is not supported; save the map with the "
         "layer format CSV, Base64 (uncompressed), Base64 (zlib compressed) or Base64 (gzip compressed)"},
        {Map("<data encoding=\"csv\">1,2,x3,4,5,6</data>"),
         "Level 1.tmx: layer \"Background\": cell (2, 0): \"x3\" is not a tile id"},
        {Map("<data encoding=\"csv\">1,2,3,4,5,99999999999</data>"),
         "Level 1.tmx: layer \"Background\": cell (2, 1): \"99999999999\" is not a tile id"},
        {Map("<data encoding=\"csv\">1,2,3,4,5</data>"),
         "Level 1.tmx: layer \"Background\": the data holds 5 cells, the layer has 6"},
        {Map("<data encoding=\"csv\">1,2,3,4,5,6,7</data>"),
         "Level 1.tmx: layer \"Background\": the data holds more than the layer's 6 cells"},
        {Map("<data encoding=\"csv\">1,2,3,4,5,6,</data>"),
         "Level 1.tmx: layer \"Background\": cell (0, 2): the data ends after a comma"},
        {Map("<data encoding=\"csv\">1 2,3,4,5,6</data>"),
         "Level 1.tmx: layer \"Background\": cell (0, 0): a comma is missing after it"},
        {Map("<data encoding=\"base64\">" + Base64(longer) + "</data>"),
         "Level 1.tmx: layer \"Background\": the data holds 28 bytes, the layer's 6 cells need 24"},
        {Map("<data encoding=\"base64\">AB$C</data>"),
         "Level 1.tmx: layer \"Background\": the base64 layer data is damaged"},
        {Map("<data encoding=\"base64\" compression=\"zlib\">" + Base64(Deflate(longer, false)) + "</data>"),
         "Level 1.tmx: layer \"Background\": the zlib data holds more than the 24 bytes the layer needs"},
        {Map("<data encoding=\"base64\" compression=\"gzip\">" + Base64({1, 2, 3, 4}) + "</data>"),
         "Level 1.tmx: layer \"Background\": the gzip data is damaged (incorrect header check)"},
        {Map("<data encoding=\"base64\" compression=\"zlib\">" + Base64([&] {
                 // Half of a valid stream still has a good header, so decoding starts and then
                 // runs dry. The 13 bytes in the expected message depend on how zlib packs these
                 // ids, so changing kGids or the settings in Deflate can change that number.
                 auto d = Deflate(raw, false);
                 d.resize(d.size() / 2);
                 return d;
             }()) +
             "</data>"),
         "Level 1.tmx: layer \"Background\": the zlib data is cut short: it ends after 13 of the 24 bytes the layer "
         "needs"},
        {Map("<data encoding=\"hex\">00</data>"),
         "Level 1.tmx: layer \"Background\": the layer data encoding \"hex\" is not one of csv and base64"},
        {Map("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"3\" height=\"2\">1</chunk></data>"),
         "Level 1.tmx: layer \"Background\": the layer is stored in chunks (an infinite map); save the map as a "
         "finite one"},
        {"<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"><layer name=\"x\"><data "
         "encoding=\"csv\">1</data>",
         "Level 1.tmx: line 1: the XML is malformed (XML_ERROR_PARSING)"},
        {"<map width=\"3\" height=\"2\"\n tilewidth=\"16\" tileheight=\"16\"><layer name=\"x\"></map>",
         "Level 1.tmx: line 2: the XML is malformed (XML_ERROR_MISMATCHED_ELEMENT, XMLElement name=layer)"},
        {"<tileset/>", "Level 1.tmx: not a Tiled map (no <map> element at the top)"},
        {"<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" infinite=\"1\"/>",
         "Level 1.tmx: the map is infinite; save it as a finite map"},
        {"<map width=\"3000\" height=\"2000\" tilewidth=\"16\" tileheight=\"16\"/>",
         "Level 1.tmx: 3000 x 2000 cells are more than the 1048576 this reader takes"},
        {"<map width=\"3\" height=\"-2\" tilewidth=\"16\" tileheight=\"16\"/>",
         "Level 1.tmx: height=-2 lies outside 1 to 2147483647"},
        {"<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"><tileset firstgid=\"1\" "
         "source=\"gone.tsx\"/></map>",
         "Level 1.tmx: tileset \"gone.tsx\": gone.tsx: no such file"},
        {"<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"><tileset source=\"a.tsx\"/></map>",
         "Level 1.tmx: tileset \"a.tsx\": the attribute firstgid is missing"},
        {Map("<data encoding=\"csv\">1,1,1,1,1,1</data>",
             "<objectgroup name=\"Objects\"><object id=\"2\" x=\"1e99\" y=\"0\"/></objectgroup>"),
         "Level 1.tmx: object group \"Objects\": object 2: x=\"1e99\" is not a number"},
    };
    for (const TCase& c : cases) {
        auto map = Parse(c.Text);
        // An input that is wrongly accepted ends the test here, since there is no error to
        // compare; a differing message only records a failure and lets the remaining cases run.
        ASSERT_FALSE(map) << c.Text;
        EXPECT_EQ(map.error(), c.Error);
    }
}

TEST(TmxReader, DeepNestingAndTsxFaults) {
    // The tags are balanced, so it is the depth of 300 groups, not a syntax fault, that has to
    // bring the refusal. A parser that recursed without a limit could exhaust the stack on such
    // input.
    std::string deep = "<map width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">";
    for (int i = 0; i < 300; ++i) deep += "<group>";
    for (int i = 0; i < 300; ++i) deep += "</group>";
    deep += "</map>";
    auto map = Parse(deep);
    ASSERT_FALSE(map);
    EXPECT_NE(map.error().find("the XML is malformed"), std::string::npos) << map.error();

    // The loader succeeds here but returns a document with the wrong root element. The message
    // must name both the map and the tileset file, so the reader can tell which of the two to
    // mend.
    auto badTsx = ParseTmx(Bytes("<map width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\"><tileset "
                                 "firstgid=\"1\" source=\"b.tsx\"/></map>"),
                           "m.tmx", [](const std::string&) { return TOutcome<std::vector<uint8_t>>(Bytes("<map/>")); });
    ASSERT_FALSE(badTsx);
    EXPECT_EQ(badTsx.error(), "m.tmx: b.tsx: not a Tiled tileset (no <tileset> element at the top)");
}

TEST(TmxReader, ReadsFilesBesideTheMap) {
    TTempDir dir;
    // The map names its tileset only as "a.tsx", so ReadTmxFile has to look for it in the map's
    // own directory, not in the working directory of the test.
    WriteFileBytes(dir / "a.tsx", Bytes(kTsx));
    WriteFileBytes(dir / "Level 1.tmx", Bytes(Map("<data encoding=\"csv\">1,2,3,4,5,6</data>")));
    auto map = ReadTmxFile(dir / "Level 1.tmx");
    ASSERT_TRUE(map) << map.error();
    EXPECT_EQ(map->Tilesets[0].TileCount, 10);
    auto missing = ReadTmxFile(dir / "Level 2.tmx");
    ASSERT_FALSE(missing);
    // The error gives the bare file name without the temporary directory, which keeps the expected
    // text the same on each run.
    EXPECT_EQ(missing.error(), "Level 2.tmx: no such file");
}

// Small inputs that used to cost gigabytes or hours are refused after a
// linear look at them: a thousand compressed layers of a million cells each
// (the budget is one import's, checked before each layer is decoded), an
// element of 80,000 attributes, two million empty elements.
TEST(TmxBounds, WorkFromSmallInputsIsBounded) {
    // 4 << 20 bytes are 1,048,576 cells of four bytes, exactly a 1024 x 1024 layer. All zeros
    // compress to a tiny fraction of that, so the text stays small while its decoded size would be
    // about 4 GB for the thousand layers.
    const std::string big = Base64(Deflate(std::vector<uint8_t>(size_t{4} << 20, 0), false));
    std::string layers;
    for (int i = 0; i < 1000; ++i)
        layers += "<layer name=\"l" + std::to_string(i) + "\"><data encoding=\"base64\" compression=\"zlib\">" + big +
                  "</data></layer>\n";
    // 1024 x 1024 equals the largest map the reader takes, so the size check lets it pass and the
    // refusal has to come from the running total over the layers.
    const std::string wide =
        "<map width=\"1024\" height=\"1024\" tilewidth=\"16\" tileheight=\"16\">" + layers + "</map>";
    std::string attributes = "<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"";
    for (int i = 0; i < 80000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    attributes += "/>";
    std::string empty = "<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">";
    for (int i = 0; i < 2000000; ++i) empty += "<a/>";
    empty += "</map>";
    struct TCase {
        // Points at the texts instead of copying them, as they run to megabytes. For the same
        // reason the checks below print the reason or the error on failure, not the input.
        const std::string* Text;
        const char* Reason;
    } cases[] = {{&wide, "cells one import takes in all"},
                 {&attributes, "line 1: an element has more than 64 attributes"},
                 {&empty, "elements, more than this reader takes"}};
    for (const TCase& c : cases) {
        auto map = ParseTmx(Bytes(*c.Text), "Level 1.tmx", Tsx);
        ASSERT_FALSE(map) << c.Reason;
        EXPECT_NE(map.error().find(c.Reason), std::string::npos) << map.error();
    }
    // TSX files pass the same bounds.
    auto tsx = ParseTsx(Bytes("<tileset" + attributes.substr(4)), "a.tsx");
    // substr(4) dropped "<map" from the attribute text, so the same 80,000 attributes now stand on
    // a tileset element.
    ASSERT_FALSE(tsx);
    EXPECT_NE(tsx.error().find("more than 64 attributes"), std::string::npos) << tsx.error();
    // Markup inside comments, CDATA and quoted values is no element.
    std::string quoted = "<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" x=\"" +
                         std::string(100, '=') + "<a/>\"><!-- <a/> <a/> --><![CDATA[<a/>]]></map>";
    // The text has one real element with five attributes. The bounds are drawn tight so that
    // counting the hundred '=' signs in the quoted value, or any <a/> in the value, the comment or
    // the CDATA section, would exceed them.
    EXPECT_TRUE(CheckXmlBounds(Bytes(quoted), "x", TXmlBounds{1, 6})) << quoted;
}

// A character reference to U+0000 or past the last character is refused
// with its line, in a value or a text; others and look-alikes pass.
TEST(TmxBounds, ReferencesToNoCharacter) {
    // 1114112 is 0x110000, one past the last code point U+10FFFF, and "&#x000;" shows that leading
    // zeros and hexadecimal do not hide a zero. Control characters such as 9, 10 and 27 pass, and
    // a reference inside a comment is plain text.
    const struct {
        std::string Text;
        std::string Error;  // "" when it passes
    } cases[] = {
        {"<map>\n<property name=\"name\" value=\"A&#0;B\"/></map>",
         "x: line 2: the character reference &#0; names no character a level text holds"},
        {"<map>\n\n<t>&#x000;</t></map>",
         "x: line 3: the character reference &#x000; names no character a level text holds"},
        {"<map a=\"&#1114112;\"/>",
         "x: line 1: the character reference &#1114112; names no character a level text holds"},
        {"<map a=\"&#9;&#xE9;&#10;&#27;\"><!-- &#0; --></map>", ""},
        {"<map a=\"&#0\"/>", ""},  // no reference: the parser says what is wrong
    };
    for (const auto& c : cases) {
        // One comparison covers both outcomes, since a text that passes must yield an error equal
        // to the empty one in its case.
        EXPECT_EQ(CheckXmlBounds(Bytes(c.Text), "x").error(), c.Error) << c.Text;
    }
}

// The budget is shared by every level of an import, and each TSX file the
// levels name is parsed once.
TEST(TmxBounds, OneImportSharesItsBudgetAndItsTsxFiles) {
    TTiledReadState state;
    // Each level has 6 cells, so two levels use 12 of the 13 and leave 1. The third needs 6 and is
    // refused; a budget that restarted with each parse would let it through.
    state.CellsLeft = 13;
    int loads = 0;
    // Counts how often the tileset is really fetched. All the parses name a.tsx, so a total of 1
    // shows that later ones take it from the shared state.
    auto counting = [&](const std::string& source) {
        ++loads;
        return Tsx(source);
    };
    const std::string level = Map("<data encoding=\"csv\">1,2,3,4,5,6</data>");
    EXPECT_TRUE(ParseTmx(Bytes(level), "Level 1.tmx", counting, &state));
    EXPECT_TRUE(ParseTmx(Bytes(level), "Level 2.tmx", counting, &state));
    auto third = ParseTmx(Bytes(level), "Level 3.tmx", counting, &state);
    ASSERT_FALSE(third);
    // The message names the level and layer at which the budget ran out, not the levels that used
    // it up.
    EXPECT_NE(third.error().find("Level 3.tmx: layer \"Background\": the layers read so far"), std::string::npos)
        << third.error();
    EXPECT_EQ(loads, 1);
}

// Tilesets are found by binary search over their first ids, whatever order
// the file gives them in; two that start at one id are refused.
TEST(TmxBounds, TilesetOfGid) {
    std::string sets;
    // The first ids are deliberately out of order, so a search over the tilesets in file order
    // would give wrong answers.
    for (int first : {201, 1, 101})
        sets += "<tileset firstgid=\"" + std::to_string(first) + "\" name=\"s" + std::to_string(first) +
                "\" tilecount=\"100\"/>";
    auto map = Parse("<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">" + sets + "</map>");
    ASSERT_TRUE(map) << map.error();
    // The ids sit on both sides of each boundary: 100 is the last of s1 and 101 the first of s101.
    // 0 means an empty cell and has no tileset. 999999 lies far past the hundred tiles of s201 yet
    // still yields it, so a caller cannot take a result as proof that the tile exists.
    const struct {
        uint32_t Gid;
        const char* Set;  // "" for none
    } cases[] = {{0, ""}, {1, "s1"}, {100, "s1"}, {101, "s101"}, {200, "s101"}, {201, "s201"}, {999999, "s201"}};
    for (const auto& c : cases) {
        const TTiledTileset* set = map->TilesetOfGid(c.Gid);
        EXPECT_EQ(set ? set->Name : "", c.Set) << c.Gid;
    }
    // Adds a fourth tileset at 101, where s101 already starts; an id from there on could belong to
    // either.
    auto twice = Parse("<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">" + sets +
                       "<tileset firstgid=\"101\" name=\"again\"/></map>");
    ASSERT_FALSE(twice);
    EXPECT_NE(twice.error().find("two tilesets start at tile id 101"), std::string::npos) << twice.error();
    // The first ids 1 and 50 do not clash here. What is refused is the same source file being
    // named by two tilesets.
    auto sameFile = Parse(
        "<map width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"><tileset firstgid=\"1\" "
        "source=\"a.tsx\"/><tileset firstgid=\"50\" source=\"a.tsx\"/></map>");
    ASSERT_FALSE(sameFile);
    EXPECT_NE(sameFile.error().find("names this tileset twice"), std::string::npos) << sameFile.error();
}

// What stands where a file belongs is named for what it is.
TEST(TmxReader, NamesWhatStandsWhereAFileBelongs) {
    TTempDir dir;
    std::filesystem::create_directory(dir / "dir.tmx");
    // Opening a pipe for reading normally waits until a writer appears, and none does here.
    // ReadUserFile must therefore recognise the pipe before reading, or the test would hang.
    ASSERT_EQ(mkfifo((dir / "fifo.tmx").c_str(), 0600), 0);
    // The target gone.tmx is never created, so the link itself exists but leads nowhere; that must
    // not be reported like the plain missing file.
    std::filesystem::create_symlink(dir / "gone.tmx", dir / "link.tmx");
    // Messages begin with the last part of the path, so "/dev/null" appears as "null". Reading
    // that device would give an empty file, hence it has to be refused by its kind.
    const struct {
        std::string Path, Error;
    } cases[] = {
        {dir / "none.tmx", "none.tmx: no such file"},
        {dir / "dir.tmx", "dir.tmx: is a directory, not a file"},
        {dir / "fifo.tmx", "fifo.tmx: is a named pipe (FIFO), not a file"},
        {"/dev/null", "null: is a device, not a file"},
        {dir / "link.tmx", "link.tmx: is a link to nothing (its target is missing)"},
    };
    for (const auto& c : cases) {
        auto bytes = ReadUserFile(c.Path);
        ASSERT_FALSE(bytes) << c.Path;
        EXPECT_EQ(bytes.error(), c.Error);
    }
}

// A map in the encoding it declares: ISO-8859-1 is converted, an encoding
// the reader does not know is named.
TEST(TmxReader, ReadsTheEncodingTheFileDeclares) {
    const std::string utf8 = Map("<data encoding=\"csv\">1,2,3,4,5,6</data>");
    // Swaps everything up to and including "?>" for the given declaration, then the five UTF-8
    // bytes of the name for the given ones. The 2 covers the "?>" itself, and the 5 is three
    // letters plus the two bytes of the accented one.
    auto declared = [&](const std::string& declaration, const std::string& name) {
        std::string text = utf8;
        text.replace(0, text.find("?>") + 2, declaration);
        text.replace(text.find("Caf\xC3\xA9"), 5, name);
        return ParseTmx(Bytes(text), "m.tmx", Tsx);
    };
    // The spellings vary on purpose: single quotes, spaces around the equals sign, a lower-case
    // name, and no encoding at all, which XML takes as UTF-8.
    for (const auto& [declaration, name] :
         {std::pair<std::string, std::string>{"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Caf\xE9"},
          {"<?xml version='1.0' encoding = 'latin1' ?>", "Caf\xE9"},
          {"<?xml version='1.0' encoding='utf-8'?>", "Caf\xC3\xA9"},
          {"<?xml version='1.0'?>", "Caf\xC3\xA9"}}) {
        auto map = declared(declaration, name);
        ASSERT_TRUE(map) << declaration << ": " << map.error();
        // Whatever the file's encoding, the value comes out as UTF-8: the single byte E9 of
        // ISO-8859-1 has to become C3 A9.
        EXPECT_EQ(FindProperty(map->Properties, "name")->Value, "Caf\xC3\xA9") << declaration;
    }
    // The bytes are plain ASCII and would parse well enough, so it is the declaration alone that
    // leads to the refusal.
    auto other = declared("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "x");
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error(), "m.tmx: the file declares the encoding \"UTF-16\"; save it as UTF-8 (or ISO-8859-1)");
}
