/*
 * Decides from the XML declaration alone whether a document needs converting from ISO-8859-1: a
 * helper cuts the declared name out of the first bytes, and its lower-case form is taken as UTF-8,
 * taken as Latin-1 or refused.
 */
#include "tiled/xml_encoding.h"

#include <algorithm>
#include <string_view>

#include "platform/fs.h"

namespace {

// The value of `encoding` in the declaration at the start; "" when there is
// no declaration or it names none.
std::string DeclaredEncoding(std::string_view text) {
    // A UTF-8 byte order mark would hide the declaration from the test below.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (!text.starts_with("<?xml")) return "";
    const size_t end = text.find("?>");
    if (end == std::string_view::npos) return "";
    const std::string_view decl = text.substr(0, end);
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return "";
    // 8 is the length of "encoding"; white space may surround the '='.
    at = decl.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string_view::npos || decl[at] != '=') return "";
    at = decl.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (decl[at] != '"' && decl[at] != '\'')) return "";
    // Only the kind of quote that opened the value closes it.
    const size_t close = decl.find(decl[at], at + 1);
    if (close == std::string_view::npos) return "";
    return std::string(decl.substr(at + 1, close - at - 1));
}

}  // namespace

TOutcome<bool> XmlIsLatin1(std::span<const uint8_t> bytes) {
    // The declaration stands at the very start; a few hundred bytes hold it.
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 512));
    const std::string declared = DeclaredEncoding(head);
    const std::string name = LowerCase(declared);
    // A malformed declaration, or one unfinished within the head, also gives an empty name and
    // counts as UTF-8.
    if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii") return false;
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "iso_8859-1" || name == "latin1" || name == "latin-1" ||
        name == "l1")
        return true;
    return TOutcome<bool>::Fail("the file declares the encoding \"" + declared.substr(0, 40) +
                                "\"; save it as UTF-8 (or ISO-8859-1)");
}
