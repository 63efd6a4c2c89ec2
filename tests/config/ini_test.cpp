/*
 * Checks how INI text is parsed, converted, merged and saved, mostly through memory streams that
 * must be rewound after writing. Load gives one text to a fresh parser, so nothing carries over
 * between calls, and the getters are then asked by section, key and default. The conversion tables
 * come first because later checks of number values lean on the same rules.
 */
#include <gtest/gtest.h>

#include "config/ini.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {
TIniParser Load(const std::string& text) {
    TIniParser ini;
    TDynamicMemoryStream s;
    s.Write(text.data(), static_cast<int64_t>(text.size()));
    s.Seek(0);
    ini.LoadIniFile(TSource(s), true);
    return ini;
}
}  // namespace

// Leading white space is skipped, then come a sign and $ for hex or % for binary, and reading
// stops at the first character that is no digit of that base, so %12 gives 1. Without digits the
// result is 0. Overflow keeps the low 32 bits: 4294967297 is 2^32 + 1 and gives 1.
TEST(IniIntegerRule, Conversions) {
    struct TCase {
        const char* Text;
        int32_t Want;
    } cases[] = {
        {"640", 640},
        {"$1F", 31},
        {"%101", 5},
        {"-$10", -16},
        {"12abc", 12},
        {"abc", 0},
        {"  +7", 7},
        {"-", 0},
        {"  ", 0},
        {"$ff", 255},
        {"%", 0},
        {"%12", 1},
        {"-2147483648", INT32_MIN},
        {"4294967297", 1},
        {"640 ; wide", 640},
        {"\t\r\n5", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(IniTextToInt(c.Text), c.Want) << c.Text;
}

// Only the leading decimal number counts: 1e loses its exponent without digits, and 3,5 ends at
// the comma. Plain strtod would not do here, as it accepts inf and 0x10.
TEST(IniDecimalRule, Conversions) {
    struct TCase {
        const char* Text;
        double Want;
    } cases[] = {{"1.5", 1.5}, {" -2.25e2x", -225}, {".5", 0.5}, {"abc", 0},
                 {"1e", 1},    {"inf", 0},          {"0x10", 0}, {"3,5", 3}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(IniTextToDouble(c.Text), c.Want) << c.Text;
}

TEST(IniLoad, SectionsKeysAndOddLines) {
    TIniParser ini = Load(
        "before = 1\r\n"
        "[viewer]\r\n"
        "Width = 640 ; wide\r\n"
        "empty =\n"
        "no equals sign\n"
        "; comment = 3\n"
        "a = b = c\n"
        " = 5\n"
        "[ Game One ]\n"
        "name = Keen\n"
        "[viewer)\n"
        "hz = 70\n"
        "[x\n"
        "lost = 1\n"
        "[]\n"
        "lost2 = 1\n"
        "[Z]\n"
        "last = end");  // no final line end
    EXPECT_FALSE(ini.SectionExists(""));
    EXPECT_EQ(ini.GetString("viewer", "before", "d"), "d");
    EXPECT_EQ(ini.GetString("VIEWER", "width", ""), "640 ; wide");
    EXPECT_EQ(ini.GetInt("Viewer", "WIDTH", 0), 640);
    // An empty value falls back to the default like a missing key; it is not converted to 0.
    EXPECT_EQ(ini.GetInt("viewer", "empty", 42), 42);
    EXPECT_EQ(ini.GetInt("viewer", "missing", 43), 43);
    EXPECT_EQ(ini.GetString("viewer", "a", ""), "b = c");
    EXPECT_EQ(ini.GetString("viewer", "", ""), "5");
    EXPECT_EQ(ini.GetString("viewer", "; comment", "none"), "none");
    EXPECT_EQ(ini.GetString("game one", "name", ""), "Keen");
    // Game One was the open section before [viewer), so finding hz here proves that the header
    // counts although it does not end in a square bracket.
    EXPECT_EQ(ini.GetInt("viewer", "hz", 0), 70);
    EXPECT_FALSE(ini.SectionExists("x"));
    EXPECT_EQ(ini.GetString("z", "last", ""), "end");
    EXPECT_FALSE(ini.SectionExists("nowhere"));
    EXPECT_EQ(ini.GetInt("nowhere", "k", -9), -9);
}

TEST(IniLoad, ZeroByteEndsALineAndLineEndingsDoNotMatter) {
    std::string withZero("[s]\nk1 = a");
    // The zero byte is added as a char, because a string built from one literal would end there
    // and lose k2.
    withZero += '\0';
    withZero += "k2 = b\n";
    TIniParser ini = Load(withZero);
    EXPECT_EQ(ini.GetString("s", "k1", ""), "a");
    EXPECT_EQ(ini.GetString("s", "k2", ""), "b");
    for (const char* text : {"[s]\r\nk = v\r\n", "[s]\nk = v\n", "[s]\nk = v"}) {
        EXPECT_EQ(Load(text).GetString("s", "k", ""), "v") << text;
    }
}

TEST(IniLoad, MergeAndMissingFile) {
    TIniParser ini;
    ini.LoadIniFile(TSource("/nonexistent/file.ini"), true);
    ASSERT_TRUE(ini.SectionMap.has_value());
    EXPECT_TRUE(ini.SectionMap->empty());
    TDynamicMemoryStream a, b;
    a.WriteString("[s]\nx = 1\ny = 2\n");
    b.WriteString("[s]\ny = 3\n");
    a.Seek(0), b.Seek(0);
    ini.LoadIniFile(TSource(a), false);
    // With false a load adds to what is there: y goes from 2 to 3, while x, absent from the second
    // text, stays 1.
    ini.LoadIniFile(TSource(b), false);
    EXPECT_EQ(ini.GetInt("s", "x", 0), 1);
    EXPECT_EQ(ini.GetInt("s", "y", 0), 3);
}

TEST(IniSave, LayoutAndRoundTrip) {
    TIniParser ini;
    ini.Init();
    ini.SetInt("viewer", "width", 640);
    ini.SetInt("viewer", "hz", 60);
    EXPECT_TRUE(ini.Modified);
    TDynamicMemoryStream out;
    ini.SaveIniFile(TSource(out));
    auto bytes = out.ToVector();
    // Section names are saved in upper case and keys in sorted order, not the order set. Keys are
    // padded to the longest in the section, so hz gets three spaces to match width.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[VIEWER]\r\nhz    = 60\r\nwidth = 640\r\n\r\n");

    ini.SetFloat("n", "f", 1.5f);
    ini.SetDouble("n", "d", 0.1);
    ini.SetLong("n", "l", -5000000000LL);
    ini.SetString("n", "Mixed", "  Value Case ");
    EXPECT_EQ(ini.GetString("n", "f", ""), "1.50000000");
    TDynamicMemoryStream out2;
    ini.SaveIniFile(TSource(out2));
    out2.Seek(0);
    TIniParser back;
    back.LoadIniFile(TSource(out2), true);
    EXPECT_FALSE(back.Modified);
    EXPECT_FLOAT_EQ(back.GetFloat("n", "f", 0), 1.5f);
    EXPECT_DOUBLE_EQ(back.GetDouble("n", "d", 0), 0.1);
    // 64-bit values are stored in full but read back through the 32-bit rule.
    EXPECT_EQ(back.GetString("n", "l", ""), "-5000000000");
    EXPECT_EQ(back.GetLong("n", "l", 0), static_cast<int64_t>(IniTextToInt("-5000000000")));
    EXPECT_EQ(back.GetLong("n", "missing", 1LL << 40), 1LL << 40);
    EXPECT_EQ(back.GetString("n", "mixed", ""), "Value Case");
    EXPECT_EQ(back.GetInt("viewer", "width", 0), 640);
}

TEST(IniSections, RemoveAndLatin1Case) {
    TIniParser ini;
    ini.Init();
    // In Latin-1, \xe9 and \xc9 are the small and capital forms of one letter, so names must fold
    // case beyond ASCII.
    ini.SetIniValue("caf\xe9", "k\xe9y", "v");
    EXPECT_TRUE(ini.SectionExists("CAF\xc9"));
    EXPECT_EQ(ini.GetString("CAF\xc9", "K\xc9Y", ""), "v");
    EXPECT_FALSE(ini.Modified);
    ini.RemoveSection("Caf\xe9");
    ini.RemoveSection("absent");
    EXPECT_FALSE(ini.SectionExists("caf\xe9"));
}

// A configuration of millions of blank lines is read in one pass (it used to
// cost several system calls a line); one past the size bound is not read at
// all, and keys past the key bound are left out, each with its reason.
TEST(IniBounds, SizeAndKeyCount) {
    // The section and key lines add 10 bytes, which leaves the text 6 bytes under the bound.
    std::string blank(TIniParser::kMaxIniBytes - 16, '\n');
    TIniParser ini = Load(blank + "[s]\nkey=1\n");
    EXPECT_EQ(ini.GetInt("s", "key", 0), 1);
    EXPECT_EQ(ini.LoadFailure, "");

    // Now the text is 26 bytes over. The key itself still lies within the bound, so the default
    // shows that the text is refused whole, not cut short.
    ini = Load(blank + "[s]\nkey=1\n" + std::string(32, '\n'));
    EXPECT_EQ(ini.GetInt("s", "key", 0), 0);
    EXPECT_NE(ini.LoadFailure.find("larger than 16 MB"), std::string::npos) << ini.LoadFailure;

    std::string many = "[s]\n";
    // The <= writes one key more than the bound, so exactly the last one must be missing.
    for (size_t i = 0; i <= TIniParser::kMaxIniKeys; ++i) many += "k" + std::to_string(i) + "=1\n";
    ini = Load(many);
    EXPECT_EQ(ini.GetInt("s", "k" + std::to_string(TIniParser::kMaxIniKeys - 1), 0), 1);
    EXPECT_EQ(ini.GetInt("s", "k" + std::to_string(TIniParser::kMaxIniKeys), 0), 0);
    EXPECT_NE(ini.LoadFailure.find("more than 262144 keys"), std::string::npos) << ini.LoadFailure;

    // The same through a file (ten megabytes of blank lines used to cost
    // half a minute of system calls).
    TTempDir dir;
    const std::string text = std::string(10 << 20, '\n') + "[s]\nkey=2\n";
    WriteFileBytes(dir / "big.ini", {text.begin(), text.end()});
    TIniParser file;
    file.LoadIniFile(TSource(dir / "big.ini"), true);
    EXPECT_EQ(file.GetInt("s", "key", 0), 2);
}
