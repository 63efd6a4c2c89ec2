/*
 * Exercises the fixed-capacity stream, the growable stream built from a chain of 65536-byte
 * blocks, and the copying of a range out of a stream or a file. The two streams differ at the end
 * of the data: the fixed one stops reading at its written size, the growable one goes on through
 * its blocks. The copy tests depend on that difference.
 */
#include <gtest/gtest.h>

#include "streams/memory_stream.h"
#include "test_support.h"

TEST(MemoryStream, CapacityBoundsReadsAndWrites) {
    EXPECT_EQ(CreateMemoryStream(0), nullptr);
    EXPECT_EQ(CreateMemoryStream(-3), nullptr);
    auto s = CreateMemoryStream(10);
    ASSERT_TRUE(s);
    // End of data follows the written size, not the capacity, so a new stream of 10 bytes is
    // already at its end.
    EXPECT_TRUE(s->Eof());
    const uint8_t four[] = {1, 2, 3, 4};
    EXPECT_EQ(s->Write(four, 4), 4);
    s->Seek(0);
    uint8_t got[8] = {};
    EXPECT_EQ(s->Read(got, 8), 4);
    EXPECT_EQ(got[3], 4);
    EXPECT_TRUE(s->Eof());

    auto t = CreateMemoryStream(10);
    uint8_t twelve[12] = {};
    // A write beyond the capacity is cut short and reports what fitted, 10 of 12 bytes, instead of
    // failing.
    EXPECT_EQ(t->Write(twelve, 12), 10);
    EXPECT_EQ(t->Size(), 10);
    EXPECT_EQ(t->Seek(20), 10);
    EXPECT_EQ(t->Seek(-5), 0);
    EXPECT_EQ(t->Seek(7), 7);  // past nothing: inside the capacity
    t->Clear();
    EXPECT_EQ(t->Size(), 0);
    // After Close the position is -1 and block reads and writes report 0 bytes, while the typed
    // ReadU8 throws.
    t->Close();
    EXPECT_EQ(t->Pos(), -1);
    EXPECT_EQ(t->Write(twelve, 1), 0);
    EXPECT_EQ(t->Read(got, 1), 0);
    EXPECT_THROW(t->ReadU8(), TStreamReadError);
}

TEST(DynamicMemoryStream, BlocksAndPositions) {
    TDynamicMemoryStream s;
    std::vector<uint8_t> block(65536, 7);
    EXPECT_EQ(s.Write(block.data(), 65536), 65536);
    EXPECT_EQ(s.Size(), 65536);
    ASSERT_TRUE(s.RootBuff && s.RootBuff->NextBuffer);  // a full block leaves a fresh one behind
    EXPECT_FALSE(s.RootBuff->NextBuffer->NextBuffer);
    EXPECT_EQ(s.Seek(65536), 65536);
    EXPECT_EQ(s.CurrBuff, s.RootBuff->NextBuffer.get());
    EXPECT_EQ(s.CurrPos, 0);
    // Two blocks make 2 * 65536 = 131072, although the size is still 65536. At that end there is
    // no current block.
    EXPECT_EQ(s.Seek(1 << 20), 131072);  // past the blocks: their total length
    EXPECT_EQ(s.CurrBuff, nullptr);
    EXPECT_EQ(s.Seek(-1), 0);
    s.WriteU16(0xBEEF);
    s.Seek(0);
    // The write at 0 replaced the first two bytes without moving the rest, so the third is still
    // 7.
    EXPECT_EQ(NextU16(s), 0xBEEF);
    EXPECT_EQ(s.ReadU8(), 7);
}

TEST(DynamicMemoryStream, ReadsPastSizeDeliverBlockBytes) {
    TDynamicMemoryStream s;
    std::vector<uint8_t> hundred(100, 9);
    s.Write(hundred.data(), 100);
    s.Seek(100);
    EXPECT_TRUE(s.Eof());
    uint8_t b[3] = {1, 1, 1};
    EXPECT_EQ(s.Read(b, 3), 3);
    // The block beyond the 100 written bytes holds zeros, which replace the ones put into b
    // beforehand.
    EXPECT_EQ(b[0], 0);
    // Clear resets the size but keeps the blocks and their contents, unlike Close, which releases
    // the chain.
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    s.Seek(5);
    EXPECT_EQ(s.ReadU8(), 9);  // what the cleared use left
    s.Close();
    EXPECT_EQ(s.Pos(), -1);
    EXPECT_EQ(s.RootBuff, nullptr);
}

TEST(DynamicMemoryStream, WriteAfterSeekBeyondBlocksAppends) {
    TDynamicMemoryStream s;
    s.WriteU8(1);
    s.Seek(200000);
    // One byte written means one block, so the seek stops at 65536. The next write needs a new
    // block and makes the size 65537, counting the gap.
    EXPECT_EQ(s.Pos(), 65536);
    s.WriteU8(2);
    EXPECT_EQ(s.Size(), 65537);
    s.Seek(65536);
    EXPECT_EQ(s.ReadU8(), 2);
}

TEST(CopyToMemoryStream, CopiesRangeAndRestoresPosition) {
    TDynamicMemoryStream src;
    for (int i = 0; i < 10000; ++i) src.WriteU8(static_cast<uint8_t>(i));
    src.Seek(17);
    auto copy = CopyToMemoryStream(TSource(src), 5000, 4100).value();
    ASSERT_TRUE(copy);
    EXPECT_EQ(src.Pos(), 17);
    EXPECT_EQ(copy->Pos(), 0);
    EXPECT_EQ(copy->Size(), 4100);
    // The source repeats its values after 256 bytes, so offset 5000 holds 5000 - 19 * 256 = 136.
    EXPECT_EQ(copy->ReadU8(), static_cast<uint8_t>(5000));
    EXPECT_EQ(CopyToMemoryStream(TSource(src), 0, 0).error(), "the data: a copy of 0 bytes holds nothing");
    EXPECT_EQ(CopyToMemoryStream(TSource("/nonexistent"), 0, 5).error(), "/nonexistent: cannot be opened");
    // A growable stream delivers its block bytes past its size, so the short
    // source is a fixed one.
    auto fixed = CreateMemoryStream(100);
    fixed->WriteExact(std::vector<uint8_t>(100, 1).data(), 100);
    fixed->Seek(3);
    // 90 + 20 runs past the 100 bytes held. The source's position must be restored on this failing
    // path as well.
    EXPECT_EQ(CopyToMemoryStream(TSource(*fixed), 90, 20).error(),
              "the data: ends before the 20 bytes from 90 were read");
    EXPECT_EQ(fixed->Pos(), 3);
}

TEST(CopyToMemoryStream, FromPath) {
    TTempDir dir;
    WriteFileBytes(dir / "f.bin", {10, 20, 30, 40});
    auto copy = CopyToMemoryStream(TSource(dir / "f.bin"), 1, 2).value();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ToVector(), (std::vector<uint8_t>{20, 30}));
}
