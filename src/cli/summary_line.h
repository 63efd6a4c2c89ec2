// The last line of a command that writes many files, in one wording:
// "Converted 4 games: 2454 files written, 0 failures, 1.3 s" (all),
// "Exported 104 sounds and 6 songs: 226 files written, 0 failures, 0.9 s"
// (audio).
#pragma once

#include <cstddef>
#include <string>

// "1 file", "2 files".
std::string Counted(size_t n, const char* one, const char* many);

// ": F files written, X failures, T s\n", the seconds to a tenth.
std::string WrittenFailuresSeconds(size_t written, size_t failures, double seconds);
