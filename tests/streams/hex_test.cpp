/*
 * Pins down edge cases of the hex, signed-number and fixed-field helpers and of the bounds-checked
 * byte reader, mostly where the input is too short or too wide.
 */
#include <gtest/gtest.h>

#include "streams/byte_reader.h"
#include "streams/hex.h"
#include "streams/memory_stream.h"

TEST(HexString, Table) {
    // Digits is an exact width. 0x1F3 in 2 digits loses its top digit and gives F3, while a width
    // of 20 pads with zeros past the 16 digits an int64_t can fill.
    struct TCase {
        int64_t V;
        uint8_t Digits;
        const char* Want;
    } cases[] = {{0x2A, 4, "002A"},
                 {0x1F3, 2, "F3"},
                 {5, 8, "00000005"},
                 {-1, 8, "FFFFFFFF"},
                 {-1, 16, "FFFFFFFFFFFFFFFF"},
                 {0xABCD, 0, ""},
                 {0xABCD, 20, "0000000000000000ABCD"}};
    for (const auto& c : cases) EXPECT_EQ(HexString(c.V, c.Digits), c.Want);
}

TEST(SignedShort, Table) {
    EXPECT_EQ(SignedShort(0xFFFE), -2);
    EXPECT_EQ(SignedShort(0x7FFF), 32767);
    EXPECT_EQ(SignedShort(0x8000), -32768);
}

TEST(ReadFixedString, FieldAndShortStream) {
    TMemoryStream s;  // fixed capacity: reads end at the written size
    // 26 is 6 text bytes, 10 zeros to fill the 16-byte field, and 10 digits.
    s.FBuffer.resize(26);
    s.WriteString("KEEN4\xE9");
    for (int i = 0; i < 10; ++i) s.WriteU8(0);
    s.WriteString("0123456789");
    s.Seek(0);
    EXPECT_EQ(ReadFixedString(s, 16), "KEEN4\xE9");
    EXPECT_EQ(s.Pos(), 16);
    EXPECT_EQ(ReadFixedString(s, 16), "");  // only 10 bytes left
    EXPECT_EQ(s.Pos(), 26);
}

TEST(ByteReader, BoundsAndWidths) {
    const uint8_t b[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF};
    TByteReader r(b);
    EXPECT_EQ(r.u16le(), 0x1234);
    EXPECT_EQ(r.u32le(), 0x12345678u);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u16le(), 0);  // one byte left
    EXPECT_FALSE(r.ok());
    // The byte 0xFF is still unread, yet the result is 0: after one failed read the later ones
    // fail too.
    EXPECT_EQ(r.u8(), 0);
}
