// The archive header and the GFXINFO layout file.
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "graphics/egahead.h"
#include "graphics/graphics_info.h"
#include "platform/dialogs.h"
#include "test_support.h"

namespace {

// Feeds small headers built in memory through the EGAHEAD reader, then real headers and layout
// files, and checks the decoded values. A header passes through a stream into ReadEGAHead, which
// returns either the header or an error text, while LoadEGAHead turns the same failure into null.
// The dialog service is shared by the whole program, so tests that install a recorder remove it
// again before checking that nothing was shown.
struct THeadCase {
    const char* name;
    std::vector<uint8_t> Bytes;
    // Selects the entry form: 0 asks for detection from the data, 1 means 4-byte entries and 2
    // means 3-byte entries.
    uint8_t width;
    bool Loads;
    // A size is the distance to the next entry that is not sparse: with offsets 100, -1, 250 the
    // first size is 150. Sparse entries (-1) and the last entry have size 0.
    std::vector<int32_t> Offsets, Sizes;
};

}  // namespace

TEST(LoadEGAHead, WidthsEntriesAndSizes) {
    const THeadCase cases[] = {
        // 12 bytes fit both widths: a first 32-bit value of 0 means 4-byte entries.
        {"12 bytes, first value 0", {0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0}, 0, true, {0, 10, 20}, {10, 10, 0}},
        {"12 bytes, first value not 0", {0, 0, 0, 5, 0, 0, 9, 0, 0, 12, 0, 0}, 0, true, {0, 5, 9, 12}, {5, 4, 3, 0}},
        // 10 bytes fit no width unless the width is given.
        {"10 bytes detected", std::vector<uint8_t>(10, 0), 0, false, {}, {}},
        {"10 bytes as 3-byte entries", {0, 0, 0, 4, 0, 0, 8, 0, 0, 7}, 2, true, {0, 4, 8}, {4, 4, 0}},
        // 0, 100, sparse, 250, 400 in the 3-byte form.
        {"sparse 3-byte entry",
         {0, 0, 0, 100, 0, 0, 0xFF, 0xFF, 0xFF, 250, 0, 0, 0x90, 0x01, 0},
         0,
         true,
         {0, 100, -1, 250, 400},
         {100, 150, 0, 150, 0}},
        {"sparse 4-byte entry",
         {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 8, 0, 0, 0, 9, 0, 0, 0},
         1,
         true,
         {0, -1, 8, 9},
         {8, 0, 1, 0}},
        // 16 bytes divisible by 4 only.
        {"16 bytes detected",
         {0, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0},
         0,
         true,
         {0, 3, -1, 7},
         {3, 4, 0, 0}},
        {"empty header", {}, 0, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder = std::make_shared<TRecordingDialogs>();
        TRecordingDialogs& dialogs = *recorder;
        SetDialogService(recorder);
        auto stream = MemoryStreamOf(c.Bytes);
        // The local shared pointer keeps the recorder alive after the service is reset, so the
        // reference stays valid for the check below.
        TOutcome<TEGAHEADPtr> read = ReadEGAHead(TSource(stream), c.width);
        SetDialogService(nullptr);
        // The reader asks nobody: the reason goes back to the caller, which
        // shows it (the viewer as a message box, the batch tool on stderr).
        EXPECT_TRUE(dialogs.Shown.empty());
        if (!c.Loads) {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), "ERROR: EGAHEAD has illegal file size!");
            // This second read gets a new stream, so it does not depend on where the first one
            // stopped.
            EXPECT_EQ(LoadEGAHead(TSource(MemoryStreamOf(c.Bytes)), c.width), nullptr);
            continue;
        }
        ASSERT_TRUE(read);
        const TEGAHEADPtr& head = *read;
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->EntryCount, static_cast<int32_t>(c.Offsets.size()));
        EXPECT_EQ(head->Offsets, c.Offsets);
        EXPECT_EQ(head->Sizes, c.Sizes);
    }
}

TEST(LoadEGAHead, MissingFileGivesNullWithoutMessage) {
    auto recorder = std::make_shared<TRecordingDialogs>();
    TRecordingDialogs& dialogs = *recorder;
    SetDialogService(recorder);
    EXPECT_EQ(LoadEGAHead("/nonexistent/EGAHEAD.CK4", 0), nullptr);
    SetDialogService(nullptr);
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST(LoadEGAHead, RealHeadersDetectTheirWidth) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams");
    auto keen4 = LoadEGAHead(DataPath("keen4-files/EGAHEAD.CK4"), 0);
    ASSERT_NE(keen4, nullptr);
    // 4752 is a multiple of 12, so the file length fits both entry widths and only the first value
    // can decide between them.
    EXPECT_EQ(keen4->EntryCount, 4752);
    EXPECT_EQ(keen4->Offsets.back(), 520581);  // the archive's size
    auto dreams = LoadEGAHead(DataPath("kdreams/EGAHEAD.KDR"), 0);
    ASSERT_NE(dreams, nullptr);
    // 3017 entries of 4 bytes make 12068 bytes, which 3 does not divide, so here the length alone
    // settles the width.
    EXPECT_EQ(dreams->EntryCount, 3017);  // 4-byte entries
    EXPECT_EQ(dreams->Offsets.back(), 213045);
}

TEST(LoadGraphicsInfo, ValuesInFileOrder) {
    std::vector<uint8_t> bytes;
    // Each value is stored low byte first with a high byte of 1, so value v reads as 256 + 3v. All
    // 23 differ, which makes a swapped field or byte order visible.
    for (uint16_t v = 1; v <= 23; ++v) bytes.insert(bytes.end(), {static_cast<uint8_t>(v * 3), 1});
    auto info = LoadGraphicsInfo(TSource(MemoryStreamOf(bytes))).value();
    ASSERT_NE(info, nullptr);
    auto fields = GraphicsInfoFields();
    for (int i = 0; i < kGraphicsInfoValues; ++i) EXPECT_EQ((*info).*fields[i], 256 + (i + 1) * 3) << i;
    EXPECT_EQ(info->Tile8Count, 256 + 3);
    EXPECT_EQ(info->ExternStart, 256 + 69);
}

TEST(LoadGraphicsInfo, ShortFileKeepsZerosAndMissingFileFails) {
    QUILL_NEEDS_DATA("keen4-files");
    // Five whole values and half of a sixth.
    auto info = LoadGraphicsInfo(TSource(MemoryStreamOf({1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}))).value();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Tile16MCount, 4);
    EXPECT_EQ(info->Tile32Count, 5);
    // The lone byte 6 is only the low half of this value. An incomplete value is not stored, so
    // the field stays 0 instead of becoming 6.
    EXPECT_EQ(info->Tile32MCount, 0);
    EXPECT_EQ(info->ExternStart, 0);
    EXPECT_EQ(LoadGraphicsInfo("/nonexistent/GFXINFOE.CK4").error(), "the graphics layout cannot be opened");

    auto keen4 = LoadGraphicsInfo(DataPath("keen4-files/GFXINFOE.CK4")).value();
    ASSERT_NE(keen4, nullptr);
    EXPECT_EQ(keen4->Tile16MStart, 1819);
    EXPECT_EQ(keen4->SpriteCount, 397);
    EXPECT_EQ(keen4->ExternStart, 4735);
}
