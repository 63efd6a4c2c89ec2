// Game texts (one Latin-1 character a byte) as XML attribute values in UTF-8.
#pragma once

#include <string>

// The Latin-1 text with &, <, > and " escaped, tab, line feed and carriage
// return as character references (an attribute value would turn them into
// spaces); the other control characters, which XML 1.0 cannot hold, become '?'.
std::string XmlText(const std::string& latin1);
