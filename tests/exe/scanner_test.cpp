#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "exe/lzexe.h"
#include "exe/scanner.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

using TBytes = std::vector<uint8_t>;

TMemoryStreamPtr StreamOf(const TBytes& b) {
    auto s = CreateMemoryStream(static_cast<int32_t>(b.size()));
    s->Write(b.data(), static_cast<int64_t>(b.size()));
    s->Seek(0);
    return s;
}

void Put(TBytes& b, size_t at, uint32_t v, size_t width) { TByteWriter::StoreLE(std::span(b).subspan(at, width), v); }

// The log lines of all five searches, run as the executable scan runs them.
std::string ScanLog(const TSource& exe, int64_t graphSize, int64_t audioSize) {
    TLogCapture log;
    FindGraphHeader3(exe, graphSize);
    FindGraphHeader4(exe, graphSize);
    FindAudioHeader(exe, audioSize);
    FindMaphead(exe);
    FindDictionary(exe);
    return log.Body();
}

TEST(Scanner, Keen4ExecutableNamesTheKnownPositions) {
    QUILL_NEEDS_DATA("keen4");
    auto exe = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
    ASSERT_TRUE(exe);
    const std::string body = ScanLog(exe, 520581, 33325);
    EXPECT_EQ(DiffWithExpectedFile(body, std::string(QUILLMAP_TEST_DIR) + "/expected/keen4e_scan.txt"), "");
    for (const char* line :
         {"Found xGAGRAPH size at position 161325\n",
          "3-byte xGAHEAD probably starts at 147072, giving a file size of 14256 bytes.\n",
          "This might be the start of a MAPHEAD: 161328\n", "This might be the start of a a DICT: 231158\n"})
        EXPECT_NE(body.find(line), std::string::npos) << line;
}

// The candidates as data: exactly those the log lists.
TEST(Scanner, FindingsAreTheListedCandidates) {
    QUILL_NEEDS_DATA("keen4", "wolf3d");
    auto exe = OpenExecutable(DataPath("keen4/KEEN4E.EXE"));
    ASSERT_TRUE(exe);
    TLogCapture log;
    std::vector<TOffsetHeaderFinding> heads3, heads4;
    std::vector<int64_t> mapheads, dicts;
    FindGraphHeader3(TSource(*exe), 520581, &heads3);
    FindGraphHeader4(TSource(*exe), 520581, &heads4);
    FindMaphead(TSource(*exe), &mapheads);
    FindDictionary(TSource(*exe), &dicts);
    ASSERT_EQ(heads3.size(), 1u);
    EXPECT_EQ(heads3[0].Start, 147072);
    EXPECT_EQ(heads3[0].Size, 14256);
    EXPECT_TRUE(heads4.empty());
    EXPECT_EQ(mapheads, std::vector<int64_t>{161328});
    EXPECT_EQ(dicts, (std::vector<int64_t>{230134, 231158}));

    // At most as many as are listed when a pattern repeats.
    TBytes b(100000, 0x01);
    for (size_t k = 0; k < 250; ++k) b.insert(b.end(), {0xCD, 0xAB});
    auto s = StreamOf(b);
    mapheads.clear();
    FindMaphead(TSource(s), &mapheads);
    EXPECT_EQ(mapheads.size(), 100u);
}

TEST(Scanner, SyntheticExecutables) {
    constexpr size_t kBase = 100000;
    constexpr uint32_t kGraph = 0x07F285;  // an archive size
    constexpr uint32_t kAudio = 0x0823AD;
    auto exe = [](size_t size, auto fill) {
        TBytes b(size, 0x11);
        fill(b);
        return b;
    };
    struct TCase {
        const char* What;
        TBytes File;
        int64_t Graph, Audio;
        const char* Log;
    } cases[] = {
        {"exactly 100000 bytes", exe(kBase, [](TBytes& b) { b[kBase - 2] = 0xCD, b[kBase - 1] = 0xAB; }), kGraph,
         kAudio, ""},
        // Four 3-byte entries from p = 100010: 0, two offsets, the archive size.
        {"3-byte header",
         exe(kBase + 100,
             [](TBytes& b) {
                 Put(b, kBase + 10, 0, 3), Put(b, kBase + 13, 0x20, 3), Put(b, kBase + 16, 0x40, 3);
                 Put(b, kBase + 19, kGraph, 3);
             }),
         kGraph, -1,
         "Found xGAGRAPH size at position 100019\n"
         "3-byte xGAHEAD probably starts at 100010, giving a file size of 12 bytes.\n"},
        {"4-byte headers",
         exe(kBase + 100,
             [](TBytes& b) {
                 Put(b, kBase + 8, 0, 4), Put(b, kBase + 12, 0x20, 4), Put(b, kBase + 16, kGraph, 4);
                 Put(b, kBase + 40, 0, 4), Put(b, kBase + 44, kAudio, 4);
             }),
         kGraph, kAudio,
         "Found xGAGRAPH size at position 100016\n"
         // The 3-byte walk stops at the zero high bytes of the 4-byte entry 0x20.
         "3-byte xGAHEAD probably starts at 100013, giving a file size of 6 bytes.\n"
         "Found xGAGRAPH size at position 100016\n"
         "4-byte xGAHEAD (Keen Dreams) probably starts at 100008, giving a file size of 12 bytes.\n"
         "Found AUDIO size at position 100044\n"
         "AUDIOHED probably starts at 100040, giving a file size of 8 bytes.\n"},
        {"no sizes given", exe(kBase + 100, [](TBytes& b) { Put(b, kBase + 16, kGraph, 4); }), -1, -1, ""},
        // The walk back finds the zero entry below the scanned part.
        {"header starting below 100000",
         exe(kBase + 100,
             [](TBytes& b) {
                 std::fill(b.begin(), b.end(), 0x01);
                 Put(b, kBase - 6, 0, 3), Put(b, kBase + 3, kGraph, 3);
             }),
         kGraph, -1,
         "Found xGAGRAPH size at position 100003\n"
         "3-byte xGAHEAD probably starts at 99994, giving a file size of 12 bytes.\n"},
        // No zero entry anywhere and every entry (0x010101) within the size:
        // the walk stops at the lowest entry, byte 1.
        {"walk back to the start",
         exe(kBase + 100,
             [](TBytes& b) {
                 std::fill(b.begin(), b.end(), 0x01);
                 Put(b, kBase + 3, kGraph, 3);
             }),
         kGraph, -1,
         "Found xGAGRAPH size at position 100003\n"
         "3-byte xGAHEAD probably starts at 1, giving a file size of 100005 bytes.\n"},
        // An entry above the archive's size (0x111111) cannot be an offset
        // into it: the header starts after it.
        {"walk stops above the size",
         exe(kBase + 100, [](TBytes& b) { Put(b, kBase + 30, 0x20, 3), Put(b, kBase + 33, kGraph, 3); }), kGraph, -1,
         "Found xGAGRAPH size at position 100033\n"
         "3-byte xGAHEAD probably starts at 100030, giving a file size of 6 bytes.\n"},
        // Empty-chunk marks (all bits set) and offsets that drop do not end the walk.
        {"empty chunks in the header",
         exe(kBase + 100,
             [](TBytes& b) {
                 Put(b, kBase + 10, 0, 4), Put(b, kBase + 14, 0x40, 4), Put(b, kBase + 18, 0xFFFFFFFF, 4);
                 Put(b, kBase + 22, 0x30, 4), Put(b, kBase + 26, kAudio, 4);
             }),
         -1, kAudio,
         "Found AUDIO size at position 100026\n"
         "AUDIOHED probably starts at 100010, giving a file size of 20 bytes.\n"},
        // Values ending in the last byte of the file are not examined.
        {"size in the last bytes",
         exe(kBase + 100, [](TBytes& b) { Put(b, kBase + 97, kGraph, 3), Put(b, kBase + 96, kAudio, 4); }), kGraph,
         kAudio, ""},
        {"3-byte size one byte earlier",
         exe(kBase + 100, [](TBytes& b) { Put(b, kBase + 93, 0, 3), Put(b, kBase + 96, kGraph, 3); }), kGraph, -1,
         "Found xGAGRAPH size at position 100096\n"
         "3-byte xGAHEAD probably starts at 100093, giving a file size of 6 bytes.\n"},
        {"4-byte size one byte earlier",
         exe(kBase + 100, [](TBytes& b) { Put(b, kBase + 91, 0, 4), Put(b, kBase + 95, kAudio, 4); }), -1, kAudio,
         "Found AUDIO size at position 100095\n"
         "AUDIOHED probably starts at 100091, giving a file size of 8 bytes.\n"},
        {"map header tags",
         exe(kBase + 100,
             [](TBytes& b) {
                 b[kBase - 1] = 0xCD, b[kBase] = 0xAB;  // the pair straddles the start: not seen
                 b[kBase + 10] = 0xCD, b[kBase + 11] = 0xCD, b[kBase + 12] = 0xAB;
                 b[kBase + 98] = 0xCD, b[kBase + 99] = 0xAB;
             }),
         -1, -1,
         "This might be the start of a MAPHEAD: 100011\n"
         "This might be the start of a MAPHEAD: 100098\n"},
        // A dictionary straddling the start (1020 bytes of links below 512
        // ending in 0x01FD), and one spoilt by a link of 512.
        {"dictionaries",
         exe(kBase + 3000,
             [](TBytes& b) {
                 for (size_t k = 0; k < 510; ++k) Put(b, kBase - 500 + 2 * k, 0x1FF, 2);
                 Put(b, kBase + 518, 0x1FD, 2);
                 for (size_t k = 0; k < 510; ++k) Put(b, kBase + 1000 + 2 * k, 0x100, 2);
                 Put(b, kBase + 1400, 0x200, 2);
                 Put(b, kBase + 2018, 0x1FD, 2);
             }),
         -1, -1, "This might be the start of a a DICT: 99500\n"},
    };
    for (const auto& c : cases) {
        auto s = StreamOf(c.File);
        EXPECT_EQ(ScanLog(TSource(s), c.Graph, c.Audio), c.Log) << c.What;
    }
}

// An executable that repeats the archive's size, the map header tag and the
// last dictionary link: every search lists its first 100 candidates and says
// how many more it found. Each walk back ends at the copy before it.
TEST(Scanner, RepeatedMatchesAreCountedNotListed) {
    constexpr size_t kBase = 100000;
    constexpr uint32_t kGraph = 0x07F285;
    constexpr size_t kCopies = 250;
    TBytes b(kBase, 0x01);
    for (size_t k = 0; k < kCopies; ++k) b.insert(b.end(), {0x85, 0xF2, 0x07});
    for (size_t k = 0; k < kCopies; ++k) b.insert(b.end(), {0xCD, 0xAB});
    for (size_t k = 0; k < 700; ++k) b.insert(b.end(), {0xFD, 0x01});
    b.push_back(0x11);
    auto s = StreamOf(b);
    TLogCapture log;
    FindGraphHeader3(TSource(s), kGraph);
    FindMaphead(TSource(s));
    FindDictionary(TSource(s));
    const std::string body = log.Body();
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = body.find(what); at != std::string::npos; at = body.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Found xGAGRAPH size at position "), 100u);
    EXPECT_EQ(count("This might be the start of a MAPHEAD: "), 100u);
    EXPECT_EQ(count("This might be the start of a a DICT: "), 100u);
    EXPECT_NE(body.find("Found xGAGRAPH size at position 100003\n"
                        "3-byte xGAHEAD probably starts at 1, giving a file size of 100005 bytes.\n"),
              std::string::npos);
    EXPECT_NE(body.find("... 150 more candidates of this search not listed.\n"
                        "This might be the start of a MAPHEAD: 100750\n"),
              std::string::npos);
    // 700 pairs FD 01 from byte 100750: the 1020 bytes before the end of
    // pair k are all links below 512 from k = 510 on, 191 candidates.
    EXPECT_TRUE(body.ends_with("\n... 91 more candidates of this search not listed.\n"))
        << body.substr(body.size() - 200);
    EXPECT_EQ(count(" more candidates of this search not listed."), 3u);
}

TEST(Scanner, PathsAndMissingFiles) {
    TTempDir dir;
    TBytes b(100010, 0);
    b[100004] = 0xCD, b[100005] = 0xAB;
    WriteFileBytes(dir / "GAME.EXE", b);
    EXPECT_EQ(ScanLog(dir / "GAME.EXE", -1, -1), "This might be the start of a MAPHEAD: 100004\n");
    EXPECT_EQ(ScanLog(dir / "NONE.EXE", 100, 100), "");
}

}  // namespace
