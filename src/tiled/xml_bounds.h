// The shape of an XML text counted before it is parsed: elements in the
// whole file and attributes of each element. The XML parser keeps every
// element in memory (tens of bytes each, whatever the text's size) and looks
// attributes up one by one, so a file of millions of empty elements or an
// element of a hundred thousand attributes would cost gigabytes or hours;
// one linear pass over the bytes refuses them first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/outcome.h"

struct TXmlBounds {
    // A layer of the largest size the reader takes, in the one-element-a-cell
    // form, and what surrounds it.
    size_t Elements = (size_t{1} << 20) + 65536;
    // Tiled's own elements carry a dozen attributes.
    size_t AttributesPerElement = 64;
};

// Ok when the text stays within the bounds; otherwise the reason, starting
// with name and giving the line of the element at fault. Comments, CDATA
// sections, processing instructions and quoted values are passed over, not
// counted; a text that is malformed otherwise is left for the parser to
// describe. The same pass refuses a character reference to U+0000 ("&#0;")
// or past the last character, which the parser would take into a name or
// value.
TStatus CheckXmlBounds(std::span<const uint8_t> text, const std::string& name, const TXmlBounds& bounds = {});
