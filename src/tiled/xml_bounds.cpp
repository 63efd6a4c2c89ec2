/*
 * Walks the text once from one '<' to the next without building a tree, telling by the characters
 * after each bracket whether to skip a construct or count a start tag. The first limit exceeded
 * ends the walk with a failure. A construct with no terminator runs to the end of the text and
 * raises no error of its own.
 */
#include "tiled/xml_bounds.h"

#include <string_view>

namespace {

// The position after the first `end` at or after `from`, or the text's size.
size_t After(std::string_view text, size_t from, std::string_view end) {
    const size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

}  // namespace

Status CheckXmlBounds(std::span<const uint8_t> bytes, const std::string& name, const TXmlBounds& bounds) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t elements = 0, line = 1, counted = 0;  // lines counted up to `counted`
    // Counting resumes from `counted`, so positions must not go backwards: `line` is never
    // lowered.
    auto lineAt = [&](size_t at) {
        for (; counted < at && counted < text.size(); ++counted)
            if (text[counted] == '\n') ++line;
        return line;
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string_view::npos) break;
        const std::string_view rest = text.substr(open);
        // Comments and CDATA are tested before the plain "<!" case, which would stop at the first
        // '>' inside them and count tags that follow.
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
                return Status::Fail(name + ": line " + std::to_string(lineAt(open)) + ": more than " +
                                    std::to_string(bounds.Elements) + " elements, more than this reader takes");
            // The start tag up to its '>': every '=' outside quotes starts
            // an attribute's value.
            size_t attributes = 0, j = open + 1;
            char quote = 0;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                // Only the quote that opened a value closes it: a="x>y" b='1=2' counts two
                // attributes, and the '>' in the first does not end the tag.
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++attributes > bounds.AttributesPerElement)
                        return Status::Fail(name + ": line " + std::to_string(lineAt(open)) +
                                            ": an element has more than " +
                                            std::to_string(bounds.AttributesPerElement) +
                                            " attributes, more than this reader takes");
                } else if (c == '>') {
                    break;
                }
            }
            i = j + 1;
        }
    }
    return Status::Ok();
}
