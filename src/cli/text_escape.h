// Texts as JSON strings and XML attribute values, both UTF-8. Game texts
// (level names) hold one Latin-1 character a byte; paths are bytes from the
// file system, normally UTF-8.
#pragma once

#include <string>

// The Latin-1 text in double quotes; quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& latin1);
// A path in double quotes: valid UTF-8 sequences as they are, every other
// byte escaped as the character of its value (\u00XX), controls escaped.
std::string JsonPathString(const std::string& bytes);
// The Latin-1 text with &, <, > and " escaped, tab, line feed and carriage
// return as character references (an attribute value would turn them into
// spaces); the other control characters, which XML 1.0 cannot hold, become '?'.
std::string XmlText(const std::string& latin1);

// The one form of a level name in every output (info, JSON, Tiled maps): as
// the viewer shows it (ShownLevelName), with every control character left
// inside it as '?', the same in each format.
std::string OutputLevelName(const std::string& raw);
// The raw name's bytes as two hexadecimal digits each, separated by spaces:
// the field written beside the name when the two differ.
std::string RawNameBytes(const std::string& raw);
// ",\"raw_name\":\"<RawNameBytes>\"" when the output name differs from the
// raw one, else "": the JSON field after a level's "name".
std::string LevelRawNameJson(const std::string& raw);
