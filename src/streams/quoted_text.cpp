/*
 * Quotes text for a message, walking it one UTF-8 sequence at a time and escaping control
 * characters and malformed bytes.
 */
#include "streams/quoted_text.h"

#include "streams/hex.h"

namespace {

// The length of the UTF-8 sequence starting at s[i] (1 to 4), or 0 when the
// bytes there are no well-formed sequence.
size_t SequenceLength(const std::string& s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // C0 and C1 could only begin overlong forms of one-byte characters. The length test comes
    // first so the loop below stays inside the string.
    if (n == 0 || i + n > s.size() || (n == 2 && b < 0xC2)) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

std::string Escaped(unsigned value) { return "\\x" + HexString(value, 2); }

}  // namespace

std::string QuotedText(const std::string& utf8, size_t maxChars) {
    std::string out = "\"";
    size_t chars = 0, i = 0;
    for (; i < utf8.size() && chars < maxChars; ++chars) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t n = SequenceLength(utf8, i);
        // Only this byte is consumed, so a valid sequence right after it is still recognized.
        if (n == 0) {
            out += Escaped(b);
            ++i;
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            out += Escaped(b);
        } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            // For lead byte C2 the second byte equals the code point: C2 9B is shown as \x9B.
            out += Escaped(static_cast<unsigned char>(utf8[i + 1]));  // U+0080 to U+009F
        } else {
            out.append(utf8, i, n);
        }
        i += n;
    }
    if (i < utf8.size()) return out + "...\" (" + std::to_string(utf8.size()) + " bytes)";
    return out + "\"";
}
