// Game texts (one Latin-1 character a byte) as JSON strings and XML
// attribute values, both UTF-8.
#pragma once

#include <string>

// The text in double quotes; quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& latin1);
// The text with &, <, > and " escaped; control characters, which XML 1.0
// cannot hold, become '?'.
std::string XmlText(const std::string& latin1);
