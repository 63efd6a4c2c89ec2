/*
 * Turns byte strings into quoted JSON text. The two quoting functions escape quotes, backslashes
 * and controls alike but read bytes from 0x80 up differently: one takes each as a Latin-1
 * character, the other keeps those that form valid UTF-8 and escapes the rest.
 */
#include "cli/text_escape.h"

#include <cstdio>

#include "scene/output_level_name.h"
#include "base/latin1.h"

std::string JsonString(const std::string& latin1) {
    std::string out = "\"";
    for (unsigned char c : latin1) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    // Converting after escaping is sound because the escapes are plain ASCII, which the conversion
    // leaves as it is.
    return Latin1ToUtf8(out) + "\"";
}

namespace {
// Bytes of the valid UTF-8 sequence starting at s[i] (shortest forms, no
// surrogates, at most U+10FFFF); 0 when none starts there.
size_t Utf8Length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // Lead bytes 0x80 to 0xC1 and above 0xF4 give 0: they are continuation bytes, overlong
    // two-byte forms or values past the Unicode range.
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // E0 80 80 would be an overlong U+0000, and ED A0 80 is the surrogate U+D800.
    if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
    return n;
}
}  // namespace

std::string JsonPathString(const std::string& bytes) {
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const size_t n = Utf8Length(bytes, i);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (n == 0 || c < 0x20 || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out.append(bytes, i, n);
            i += n;
            continue;
        }
        ++i;
    }
    return out + "\"";
}

std::string LevelRawNameJson(const std::string& raw) {
    const auto bytes = RawLevelName(raw);
    return bytes ? ",\"raw_name\":\"" + *bytes + "\"" : "";
}
