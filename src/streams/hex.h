// Fixed-width hexadecimal text, 16-bit signed conversion and fixed-length
// zero-terminated name fields.
#pragma once

#include <cstdint>
#include <string>

#include "platform/stream.h"

// Exactly `digits` upper-case digits: leading zeros kept, higher digits cut.
std::string HexString(int64_t value, uint8_t digits);
int32_t SignedShort(uint16_t value);
// One read of `length` bytes; the text up to the first zero byte, or "" when
// fewer bytes arrived.
std::string ReadFixedString(TStream& stream, int32_t length);
