// Texts as JSON strings for the info command's document, UTF-8. Game texts
// hold one Latin-1 character a byte; paths are bytes from the file system,
// normally UTF-8.
#pragma once

#include <string>

// The Latin-1 text in double quotes; quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& latin1);
// A path in double quotes: valid UTF-8 sequences as they are, every other
// byte escaped as the character of its value (\u00XX), controls escaped.
std::string JsonPathString(const std::string& bytes);
// ",\"raw_name\":\"<RawLevelName>\"" when the output name differs from the
// raw one, else "": the JSON field after a level's "name".
std::string LevelRawNameJson(const std::string& raw);
