// The character encoding an XML file declares. The XML parser reads every
// document as UTF-8, while editors and scripts also save maps and tilesets
// as ISO-8859-1 and say so in the declaration (<?xml ... encoding="...">).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/outcome.h"

// Whether the document's bytes are ISO-8859-1 (declared as that, or as
// "latin1"), to be converted to UTF-8 before parsing; false for UTF-8,
// US-ASCII or no declared encoding. Any other declared encoding is refused
// by name.
TOutcome<bool> XmlIsLatin1(std::span<const uint8_t> bytes);
