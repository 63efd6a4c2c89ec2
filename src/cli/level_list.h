// Level selections of the command line: "0-3,7" names levels 0, 1, 2, 3
// and 7. Level numbers are 0 to 99, the slots of a map header.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "maps/maphead.h"

using TLevelSelection = std::array<bool, kLevelSlots>;

// None for an empty list, an empty item, a number outside 0..99, a range
// running backwards or any character other than digits, '-' and ','.
std::optional<TLevelSelection> ParseLevelList(const std::string& text);
