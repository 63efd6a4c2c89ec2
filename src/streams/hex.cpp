/*
 * Small helpers for text and numbers: hexadecimal digits filled in from the right, a 16-bit value
 * given its sign (0xFFFF becomes -1), and a name field taken from a stream.
 */
#include "streams/hex.h"

#include <vector>

std::string HexString(int64_t value, uint8_t digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s(digits, '0');
    auto v = static_cast<uint64_t>(value);
    for (int i = digits - 1; i >= 0; --i) {
        s[static_cast<size_t>(i)] = kDigits[v & 15];
        v >>= 4;
    }
    return s;
}

int32_t SignedShort(uint16_t value) { return value >= 0x8000 ? static_cast<int32_t>(value) - 65536 : value; }

std::string ReadFixedString(TStream& stream, int32_t length) {
    if (length <= 0) return "";
    // The extra zero ends the text when the field has none.
    std::vector<char> buf(static_cast<size_t>(length) + 1, 0);
    if (stream.Read(buf.data(), length) != length) return "";
    return std::string(buf.data());
}
