/*
 * Escapes a game text byte by byte, then converts the result to UTF-8.
 */
#include "tiled/xml_text.h"

#include "base/latin1.h"

std::string XmlText(const std::string& latin1) {
    std::string out;
    for (unsigned char c : latin1) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default:
                if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) out += '?';
                else out += static_cast<char>(c);
        }
    }
    // Converted last, since the loop tests single bytes: 0xC0 is C3 80 in UTF-8, and its 80 would
    // become '?'.
    return Latin1ToUtf8(out);
}
