/*
 * Checks that quoting escapes control bytes and malformed UTF-8, leaves valid text alone, and cuts
 * long text by characters while reporting its length in bytes.
 */
#include <gtest/gtest.h>

#include "streams/quoted_text.h"

TEST(QuotedText, NothingReachesATerminalAsItsOwnSequence) {
    // Some literals are split after a hex escape because the escape would otherwise take in the
    // following b or 2 as another digit.
    const struct {
        std::string Text;
        std::string Quoted;
    } cases[] = {
        {"Background", "\"Background\""},
        {"Sch\xC3\xB6n \xE2\x82\xAC", "\"Sch\xC3\xB6n \xE2\x82\xAC\""},  // UTF-8 as it is
        {"\x1B[31mred\x07", "\"\\x1B[31mred\\x07\""},                    // C0 controls
        {"a\x7F"
         "b",
         "\"a\\x7Fb\""},  // DEL
        {"\xC2\x9B"
         "2J",
         "\"\\x9B2J\""},                 // U+009B, the 8-bit CSI
        {"\xFF\xC3", "\"\\xFF\\xC3\""},  // no UTF-8
        {"\xC0\xAF", "\"\\xC0\\xAF\""},  // an overlong form
        {std::string(40, 'A'), "\"" + std::string(40, 'A') + "\""},
        {std::string(100000, 'A'), "\"" + std::string(40, 'A') + "...\" (100000 bytes)"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(QuotedText(cases[i].Text), cases[i].Quoted) << i;
    // Characters, not bytes, are counted.
    std::string accents;
    // Two bytes a character: 41 of them exceed the limit of 40 by one, and the reported length is
    // 82 bytes.
    for (int i = 0; i < 41; ++i) accents += "\xC3\xA9";
    std::string cut = "\"";
    for (int i = 0; i < 40; ++i) cut += "\xC3\xA9";
    EXPECT_EQ(QuotedText(accents), cut + "...\" (82 bytes)");
    EXPECT_EQ(QuotedText("abcdef", 3), "\"abc...\" (6 bytes)");
}
