/*
 * Exercises LoadMaphead and LoadTileInfo on small synthetic inputs, given either as a path or as
 * an open stream wrapped in TSource. The Maphead helper builds header bytes whose values can be
 * predicted from their index, and the TileInfo tests mostly use bytes equal to their own position,
 * so a wrong offset shows up as a wrong value. Captured log text is compared whole, so an extra or
 * missing warning fails a test just as a wrong value does.
 */
#include <gtest/gtest.h>

#include "config/log.h"
#include "maps/maphead.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {
// A MAPHEAD-like file of `size` bytes: tag 0x1234, then offsets 1000 + i as
// far as they fit, then bytes 0xEE.
std::vector<uint8_t> Maphead(size_t size) {
    std::vector<uint8_t> b(size, 0xEE);
    // Low byte first, so the pair reads back as 0x1234; the size test keeps a one-byte or empty
    // buffer from being overrun.
    for (size_t i = 0; i < size && i < 2; ++i) b[i] = i == 0 ? 0x34 : 0x12;
    // An offset is written only if all four of its bytes fit: at size 205, k = 49 ends at byte 202
    // and is stored, while k = 50 would need 206, so three filler bytes remain.
    for (size_t k = 0; k < 100 && 2 + 4 * k + 4 <= size; ++k)
        for (size_t j = 0; j < 4; ++j) b[2 + 4 * k + j] = static_cast<uint8_t>((1000 + k) >> (8 * j));
    return b;
}
}  // namespace

TEST(Maphead, SizesAndWarnings) {
    struct TCase {
        size_t size;
        int OffsetsRead;
        bool Warned;
    };
    // A full header is 2 + 100 x 4 = 402 bytes. 502 is accepted silently too, while 600 warns even
    // though all 100 offsets are read.
    const TCase cases[] = {
        {402, 100, false}, {502, 100, false}, {202, 50, true},
        {600, 100, true},  {205, 50, true},  // 3 bytes of a partial offset left unread
        {2, 0, true},
    };
    for (const TCase& c : cases) {
        TLogCapture log;
        TTempDir dir;
        WriteFileBytes(dir / "MAPHEAD.CK4", Maphead(c.size));
        auto head = LoadMaphead(dir / "MAPHEAD.CK4").value();
        ASSERT_TRUE(head) << c.size;
        EXPECT_EQ(head->RLEW_Flag, 0x1234);
        // Entries past the last whole offset must be 0, so the 0xEE filler of a partial offset may
        // not leak into the table.
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(head->LevelOffsets[static_cast<size_t>(i)], i < c.OffsetsRead ? 1000 + i : 0) << c.size;
        std::string warning =
            c.Warned ? "WARNING: Maphead is sized " + std::to_string(c.size) + " bytes, but I expected 402 bytes!\n"
                     : "";
        EXPECT_EQ(log.Body(), warning) << c.size;
    }
    TTempDir dir;
    // One byte cannot hold the two-byte tag, so this is an error, unlike the two-byte file above,
    // which loads with a warning.
    WriteFileBytes(dir / "ONE", {1});
    EXPECT_EQ(LoadMaphead(dir / "ONE").error(), dir / "ONE" + ": too short to hold the RLEW tag");
    EXPECT_EQ(LoadMaphead(dir / "missing").error(), dir / "missing" + ": cannot be opened");
}

TEST(Maphead, FromAnOpenStreamKeepsItOpen) {
    TMemoryStream s;
    s.FBuffer = Maphead(402);
    // The buffer is assigned directly rather than through Write, so the size has to be set by hand
    // to match.
    s.FSize = 402;
    auto head = LoadMaphead(TSource(s)).value();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->LevelOffsets[99], 1099);
    EXPECT_EQ(s.Pos(), 402);
    EXPECT_EQ(s.FBuffer.size(), 402u) << "not closed";
}

TEST(TileInfo, PlanesFollowTheUnmaskedEntries) {
    // 10 unmasked entries (20 bytes), then 4 planes of 20 bytes: byte k holds k.
    std::vector<uint8_t> data(120);
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k);
    TDynamicMemoryStream s;
    s.Write(data.data(), static_cast<int64_t>(data.size()));
    s.Seek(0);
    auto info = LoadTileInfo(TSource(s), 10, 20).value();
    ASSERT_TRUE(info);
    auto range = [](int from) {
        std::vector<uint8_t> v(20);
        for (int k = 0; k < 20; ++k) v[static_cast<size_t>(k)] = static_cast<uint8_t>(from + k);
        return v;
    };
    // Two bytes for each of 10 unmasked tiles put the first plane at 20, and each plane is 20
    // bytes long, one per masked tile.
    EXPECT_EQ(info->TopPlane, range(20));
    EXPECT_EQ(info->RightPlane, range(40));
    EXPECT_EQ(info->BottomPlane, range(60));
    EXPECT_EQ(info->LeftPlane, range(80));
    EXPECT_EQ(s.Pos(), 120) << "left open after the data, read whole";
    EXPECT_EQ(LoadTileInfo(TSource("no/such/file"), 1, 1).error(), "no/such/file: cannot be opened");
}

TEST(TileInfo, ShortDataLeavesZerosAndWarns) {
    TLogCapture log;
    TTempDir dir;
    std::vector<uint8_t> data(30, 7);  // 2 x 10 skipped, then 10 of the 80 plane bytes
    WriteFileBytes(dir / "TILEINFO", data);
    auto info = LoadTileInfo(dir / "TILEINFO", 10, 20).value();
    ASSERT_TRUE(info);
    // The 10 bytes left after the skipped 20 fill half of the top plane; the rest of it, and the
    // later planes, stay zero.
    std::vector<uint8_t> top(20, 0);
    std::fill_n(top.begin(), 10, 7);
    EXPECT_EQ(info->TopPlane, top);
    EXPECT_EQ(info->LeftPlane, std::vector<uint8_t>(20, 0));
    EXPECT_EQ(log.Body(), "WARNING: TileInfo is sized 30 bytes, but I expected 100 bytes!\n");
}

// A header handed over in a stream that does not stand at its start (a copy
// out of a larger file): the size judged is the stream's whole size, the
// values are read from where it stands.
TEST(Maphead, StreamNotAtItsStartIsJudgedByItsWholeSize) {
    // With a lead of 2 the header itself is a whole 402 bytes, yet the total of 404 draws the
    // warning; 100 + 402 gives 502, which does not.
    const struct {
        size_t Lead, Total;
        bool Warned;
    } cases[] = {{2, 404, true}, {100, 502, false}, {0, 402, false}};
    for (const auto& c : cases) {
        TLogCapture log;
        std::vector<uint8_t> bytes(c.Lead, 0xAA);
        const auto head = Maphead(c.Total - c.Lead);
        bytes.insert(bytes.end(), head.begin(), head.end());
        TMemoryStream s;
        s.FBuffer = bytes;
        s.FSize = static_cast<int32_t>(bytes.size());
        s.Seek(static_cast<int64_t>(c.Lead));
        auto loaded = LoadMaphead(TSource(s)).value();
        ASSERT_TRUE(loaded) << c.Lead;
        EXPECT_EQ(loaded->RLEW_Flag, 0x1234) << c.Lead;
        EXPECT_EQ(loaded->LevelOffsets[0], 1000) << c.Lead;
        EXPECT_EQ(loaded->LevelOffsets[99], 1099) << c.Lead;
        EXPECT_EQ(log.Body(), c.Warned ? "WARNING: Maphead is sized " + std::to_string(c.Total) +
                                             " bytes, but I expected 402 bytes!\n"
                                       : "")
            << c.Lead;
    }
}

// TileInfo is read from the stream's start wherever the stream stands.
TEST(TileInfo, ReadFromTheStreamsStartWhereverItStands) {
    std::vector<uint8_t> data(120);
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k);
    // The positions are the start, inside the unmasked entries, inside the bottom plane (bytes 60
    // to 79) and the very end, where nothing would be left to read without going back.
    for (int64_t at : {0, 7, 77, 120}) {
        TMemoryStream s;
        s.FBuffer = data;
        s.FSize = static_cast<int32_t>(data.size());
        s.Seek(at);
        auto info = LoadTileInfo(TSource(s), 10, 20).value();
        ASSERT_TRUE(info) << at;
        EXPECT_EQ(info->TopPlane[0], 20) << at;
        EXPECT_EQ(info->RightPlane[0], 40) << at;
        EXPECT_EQ(info->LeftPlane[19], 99) << at;
    }
}
