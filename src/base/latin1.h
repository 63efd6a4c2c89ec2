// Game texts hold one Latin-1 character a byte; files edited by users hold
// UTF-8.
#pragma once

#include <string>

// UTF-8 to one byte a character; false for a character above U+00FF or a
// byte sequence that is no UTF-8.
bool Utf8ToLatin1(const std::string& utf8, std::string& latin1);
// One byte a character to UTF-8 (every byte is the character of its value).
std::string Latin1ToUtf8(const std::string& latin1);
