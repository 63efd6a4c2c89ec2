// Writing data back into a DOS executable: header files that a game reads
// from its own program (map header, graphics header, dictionary) replaced
// at the places they hold there. The bytes of the program are taken as the
// file holds them; an LZEXE-packed program is unpacked first and written
// unpacked, since DOS runs the unpacked form as it is and packing it again
// would not give the shipped file. A pure function: bytes in, bytes or the
// reason out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"

// New bytes for the place Position .. Position + Size - 1 of the unpacked
// program. Fewer bytes than Size overwrite the start of the place and leave
// the rest as it was; more do not fit and are refused.
struct TExeReplacement {
    std::string Label;  // what the bytes are, for messages ("MAPHEAD.CK4")
    int64_t Position = -1;
    int64_t Size = -1;
    std::span<const uint8_t> Bytes;
};

struct TWrittenExecutable {
    std::vector<uint8_t> Bytes;  // the whole program, unpacked
    bool Unpacked = false;       // the file given was LZEXE-packed
};

// The program `file` (its bytes as on disk) with every replacement made.
// Refused, with what the user must do: a file that is no DOS program, one
// packed by a tool other than LZEXE 0.90/0.91 (unpack it first), a packed
// file that does not unpack, a replacement outside the program or larger
// than its place, or two replacements that overlap.
TOutcome<TWrittenExecutable> WriteExecutable(std::span<const uint8_t> file,
                                             std::span<const TExeReplacement> replacements);

// The unpacked bytes of an LZEXE-packed program, or the reason there are
// none (not LZEXE, damaged, too large to unpack).
TOutcome<std::vector<uint8_t>> UnpackExecutableBytes(std::span<const uint8_t> file);

// The packer a DOS program's bytes show the mark of ("PKLITE", "UPX", an
// unknown LZEXE version), or none for a packer quillmap knows or no packer.
std::optional<std::string> ForeignPackerOf(std::span<const uint8_t> file);
