/*
 * Checks the writer and reader against each other for byte order, patching in place and
 * most-significant-first values, and checks that a failure's text survives the passage from one
 * result type to another.
 */
#include "streams/byte_writer.h"

#include <gtest/gtest.h>

#include "streams/byte_reader.h"
#include "base/outcome.h"

TEST(ByteWriter, WritesWhatTheReaderReadsBack) {
    TByteWriter w;
    w.u8(0x01).u16le(0xBEEF).u24le(0x123456).u32le(0xCAFEBABE).zeros(2);
    // Layout: 01 | EF BE | 56 34 12 | BE BA FE CA | 00 00
    const std::vector<uint8_t> expected = {0x01, 0xEF, 0xBE, 0x56, 0x34, 0x12, 0xBE, 0xBA, 0xFE, 0xCA, 0x00, 0x00};
    EXPECT_EQ(w.bytes(), expected);
    TByteReader r(w.bytes());
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16le(), 0xBEEF);
    EXPECT_EQ(r.u24le(), 0x123456u);
    EXPECT_EQ(r.u32le(), 0xCAFEBABEu);
    // The patches come after the reads because they overwrite bytes the reader has just checked.
    // The offset is the first argument: 0x0102 at 10 replaces the two trailing zeros with 02 01.
    w.put_u16le(10, 0x0102);
    w.put_u32le(0, 0xA0B0C0D0);
    EXPECT_EQ(w.bytes()[0], 0xD0);
    EXPECT_EQ(w.bytes()[3], 0xA0);
    EXPECT_EQ(w.bytes()[10], 0x02);
    EXPECT_EQ(w.bytes()[11], 0x01);
    // PNG's lengths and CRCs: most significant byte first.
    TByteWriter be;
    be.u32be(0x0D0C0B0A);
    uint8_t stored[4];
    TByteWriter::StoreBE(stored, 0x0D0C0B0A);
    EXPECT_EQ(be.bytes(), (std::vector<uint8_t>{0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(std::vector<uint8_t>(stored, stored + 4), be.bytes());
    EXPECT_EQ(TByteReader(be.bytes()).u32be(), 0x0D0C0B0Au);
}

TEST(Status, CarriesTheReasonOfAFailure) {
    TStatus ok;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ok.error().empty());
    TOutcome<int> bad = TOutcome<int>::Fail("level 3: plane 1 too large");
    // FailFrom takes over the text of a TOutcome<int> although a TStatus holds no int. Asking the
    // failed status for its value then throws.
    TStatus carried = TStatus::FailFrom(bad);
    EXPECT_FALSE(carried);
    EXPECT_EQ(carried.error(), "level 3: plane 1 too large");
    EXPECT_THROW(carried.value(), std::runtime_error);
}
