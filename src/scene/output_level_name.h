// The one form of a level name in every output (info, JSON, Tiled maps) and
// how a name read back from those files becomes the level's name again.
#pragma once

#include <optional>
#include <string>

#include "base/outcome.h"

// As the viewer shows it (ShownLevelName), with every control character
// left inside it as '?', the same in each format. Latin-1, one byte a
// character.
std::string OutputLevelName(const std::string& raw);
// The raw name's bytes as two hexadecimal digits each, separated by spaces:
// the "raw_name" written beside the name when the output name differs from
// the raw one; none when they are the same.
std::optional<std::string> RawLevelName(const std::string& raw);
// The name a level takes from a file that shows `latin1`: the original raw
// name while the file still shows the name written for it, else the file's.
std::string NameReadBack(const std::string& latin1, const std::string& originalRaw);

// A level name (Latin-1) as messages quote it: QuotedText of its UTF-8
// form (control characters as \xNN, cut after 40 characters).
std::string LevelNameInMessage(const std::string& latin1);
// Succeeds when a level can take this name (Latin-1); otherwise why it
// cannot, the name quoted as LevelNameInMessage gives it.
TStatus CheckLevelName(const std::string& latin1);
