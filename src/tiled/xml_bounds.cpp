#include "tiled/xml_bounds.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// The position after the first `end` at or after `from`, or the text's size.
size_t After(std::string_view text, size_t from, std::string_view end) {
    const size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// The first character reference in text[from, to) to U+0000 ("&#0;",
// "&#x00;"), or past the last character there is: the parser would take it
// into a name or a value, where U+0000 ends the game's strings and cuts
// what follows off without a word. (Other control characters reach the
// checks of the values that hold them.) npos for none.
size_t ForbiddenReference(std::string_view text, size_t from, size_t to) {
    for (size_t at = text.find("&#", from); at != std::string_view::npos && at < to; at = text.find("&#", at + 2)) {
        size_t k = at + 2;
        const bool hex = k < to && (text[k] == 'x' || text[k] == 'X');
        if (hex) ++k;
        uint32_t c = 0;
        bool digits = false, big = false;
        for (; k < to; ++k) {
            const char d = text[k];
            const int v = d >= '0' && d <= '9'          ? d - '0'
                          : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                          : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                        : -1;
            if (v < 0) break;
            digits = true;
            c = c * (hex ? 16 : 10) + static_cast<uint32_t>(v);
            if (c > 0x10FFFF) big = true, c = 0x110000;
        }
        if (digits && k < to && text[k] == ';' && (big || c == 0)) return at;
    }
    return std::string_view::npos;
}

}  // namespace

TStatus CheckXmlBounds(std::span<const uint8_t> bytes, const std::string& name, const TXmlBounds& bounds) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t elements = 0, line = 1, counted = 0;  // lines counted up to `counted`
    auto lineAt = [&](size_t at) {
        for (; counted < at && counted < text.size(); ++counted)
            if (text[counted] == '\n') ++line;
        return line;
    };
    auto references = [&](size_t from, size_t to) -> TStatus {
        const size_t at = ForbiddenReference(text, from, to);
        if (at == std::string_view::npos) return TStatus::Ok();
        const std::string_view ref = text.substr(at, std::min<size_t>(text.find(';', at) - at + 1, 16));
        return TStatus::Fail(name + ": line " + std::to_string(lineAt(at)) + ": the character reference " +
                             std::string(ref) + " names no character a level text holds");
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (TStatus s = references(i, open == std::string_view::npos ? text.size() : open); !s) return s;
        if (open == std::string_view::npos) break;
        const std::string_view rest = text.substr(open);
        if (rest.starts_with("<!--")) {
            i = After(text, open + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = After(text, open + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = After(text, open + 2, "?>");
        } else if (rest.starts_with("<!") || rest.starts_with("</")) {
            i = After(text, open + 2, ">");
        } else {
            if (++elements > bounds.Elements)
                return TStatus::Fail(name + ": line " + std::to_string(lineAt(open)) + ": more than " +
                                     std::to_string(bounds.Elements) + " elements, more than this reader takes");
            // The start tag up to its '>': every '=' outside quotes starts
            // an attribute's value.
            size_t attributes = 0, j = open + 1;
            char quote = 0;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++attributes > bounds.AttributesPerElement)
                        return TStatus::Fail(
                            name + ": line " + std::to_string(lineAt(open)) + ": an element has more than " +
                            std::to_string(bounds.AttributesPerElement) + " attributes, more than this reader takes");
                } else if (c == '>') {
                    break;
                }
            }
            if (TStatus s = references(open, j); !s) return s;
            i = j + 1;
        }
    }
    return TStatus::Ok();
}
