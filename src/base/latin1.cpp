/*
 * Converts text between UTF-8 and Latin-1 a byte at a time, ASCII passing unchanged both ways and
 * the characters U+0080 to U+00FF taking two bytes in UTF-8.
 */
#include "base/latin1.h"

bool Utf8ToLatin1(const std::string& utf8, std::string& out) {
    // When the result is false, `out` keeps the characters converted before the bad one.
    out.clear();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // Two-byte sequences C2 80 .. C3 BF are U+0080 .. U+00FF.
        if ((c != 0xC2 && c != 0xC3) || i + 1 >= utf8.size()) return false;
        const unsigned char next = static_cast<unsigned char>(utf8[++i]);
        if ((next & 0xC0) != 0x80) return false;
        // C3 A9 gives 0xC0 | 0x29 = 0xE9.
        out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
    }
    return true;
}

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
