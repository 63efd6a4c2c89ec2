// A found game as the configuration's game section and kind key: the keys
// the executable step reads, ready to be saved or pasted.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "candidates/working_set.h"

using TIniKeys = std::vector<std::pair<std::string, std::string>>;

// The section's name for an executable: "SCANNED_" + its name without
// extension, upper-cased, + "_" + its size.
std::string FoundGameSectionName(const std::string& exeName, int64_t exeSize);

// The section's keys in the order the configuration file lists them.
TIniKeys FoundGameKeys(const TFoundGame& game, const std::string& exeName);

// The kind section's line and the game section as INI text (CR LF line ends):
// "[E.CK4]", "263488 = SECTION", an empty line, "[SECTION]" and its keys.
std::string FoundGameIniText(const std::string& kindSection, int64_t exeSize, const std::string& section,
                             const TIniKeys& keys);
