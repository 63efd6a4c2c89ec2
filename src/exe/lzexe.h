// LZEXE 0.90 / 0.91 packed DOS executables: recognising the packer's stub,
// rebuilding the original header and relocation table, and expanding the
// compressed load image. Nothing is logged; the only report is the status.
#pragma once

#include <cstdint>
#include <span>

#include "base/outcome.h"
#include "platform/stream.h"
#include "streams/byte_reader.h"

// Capacity of the memory stream an executable is unpacked into; a larger
// image is cut there, since the stream drops writes past its capacity.
constexpr int32_t kUnpackCapacity = 1048576;

// The executable at `path`: unpacked into a memory stream positioned at 0
// when it is LZEXE-packed, otherwise the file itself opened for reading;
// null when it cannot be opened.
TStreamPtr OpenExecutable(const std::string& path);

// Unpacks an LZEXE-packed source into a seekable destination; fails when
// the source is not LZEXE (or is damaged) or a stream cannot be opened,
// saying which.
TStatus UnpackLZEXE(const TSource& source, const TSource& destination);

// Bit reader of the compressed data: control words are read little-endian
// and their bits handed out low bit first. A new control word is fetched as
// soon as the last bit of the previous one is taken, before any data byte
// that follows it.
struct TBitstream {
    TByteReader* Fp = nullptr;  // the packed file's bytes
    uint16_t Buf = 0;           // the current control word, shifted by the bits taken
    uint8_t count = 0;          // bits left in buf
};

// A reader on `fp` that has already read its first control word.
TBitstream CreateBitstream(TByteReader& fp);
int GetBit(TBitstream& bits);

// The 232 bytes found at the entry point of a packed file, per packer version.
enum class TLzexeVersion { None, V090, V091 };
TLzexeVersion LzexeStubVersion(std::span<const uint8_t> entry);
// The 232 stub bytes of a packer version (empty for None).
std::span<const uint8_t> LzexeStub(TLzexeVersion version);
