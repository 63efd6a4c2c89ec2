// Text from a user's file or from a game, quoted in a message. Such text can
// hold anything: an escape sequence that a terminal would act on, or a
// hundred kilobytes on one line.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kQuotedTextChars = 40;

// The UTF-8 text in double quotes; control characters (U+0000 to U+001F,
// U+007F, U+0080 to U+009F) and bytes that are no UTF-8 as \xNN; a text of
// more than maxChars characters cut there with "..." inside the quotes and
// its length in bytes after them: "AAAA..." (100000 bytes).
std::string QuotedText(const std::string& utf8, size_t maxChars = kQuotedTextChars);
