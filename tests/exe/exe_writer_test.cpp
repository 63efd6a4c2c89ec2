#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "exe/exe_writer.h"
#include "exe/lzexe.h"
#include "lzexe_packer.h"
#include "test_support.h"

namespace {

using TBytes = std::vector<uint8_t>;

constexpr int64_t kMapheadPos = 161328, kMapheadSize = 402;
constexpr int64_t kHeadPos = 147072, kHeadSize = 14256;
constexpr int64_t kDictPos = 231158, kDictSize = 1024;

TBytes Slice(const TBytes& b, int64_t pos, int64_t size) { return TBytes(b.begin() + pos, b.begin() + pos + size); }

TEST(WriteExecutable, Keen4IsWrittenUnpackedWithTheNewHeadersInPlace) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    const TBytes packed = ReadFileBytes(DataPath("keen4/KEEN4E.EXE"));
    const TBytes unpacked = UnpackExecutableBytes(packed).value();
    ASSERT_EQ(unpacked.size(), 263488u);  // the size the shipped configuration knows the game by
    // The header files kept beside the game are the executable's own copies.
    EXPECT_EQ(Slice(unpacked, kMapheadPos, kMapheadSize), ReadFileBytes(DataPath("keen4-files/MAPHEAD.CK4")));
    EXPECT_EQ(Slice(unpacked, kHeadPos, kHeadSize), ReadFileBytes(DataPath("keen4-files/EGAHEAD.CK4")));
    EXPECT_EQ(Slice(unpacked, kDictPos, kDictSize), ReadFileBytes(DataPath("keen4-files/EGADICT.CK4")));

    // The test packer codes literals only, so packing the image again would
    // not give the shipped file; the executable is written unpacked.
    EXPECT_NE(PackLzexeLiterals(Slice(unpacked, 512, static_cast<int64_t>(unpacked.size()) - 512)), packed);

    TBytes maphead = ReadFileBytes(DataPath("keen4-files/MAPHEAD.CK4"));
    maphead[2] ^= 0x5A;  // level 0 moved
    TBytes head(kHeadSize, 0x33);
    TBytes dict(kDictSize - 4, 0x44);  // the 1020 bytes of the tree: the 4 after it stay
    const TExeReplacement repl[] = {{"MAPHEAD.CK4", kMapheadPos, kMapheadSize, maphead},
                                    {"EGAHEAD.CK4", kHeadPos, kHeadSize, head},
                                    {"EGADICT.CK4", kDictPos, kDictSize, dict}};
    auto written = WriteExecutable(packed, repl);
    ASSERT_TRUE(written) << written.error();
    EXPECT_TRUE(written->Unpacked);
    ASSERT_EQ(written->Bytes.size(), unpacked.size());
    EXPECT_EQ(Slice(written->Bytes, kMapheadPos, kMapheadSize), maphead);
    EXPECT_EQ(Slice(written->Bytes, kHeadPos, kHeadSize), head);
    EXPECT_EQ(Slice(written->Bytes, kDictPos, kDictSize - 4), dict);
    // Everything else is the unpacked program as it was.
    TBytes expected = unpacked;
    for (const TExeReplacement& r : repl) std::copy(r.Bytes.begin(), r.Bytes.end(), expected.begin() + r.Position);
    EXPECT_TRUE(written->Bytes == expected);
    // Written again, the unpacked program stays as it is.
    auto again = WriteExecutable(written->Bytes, repl);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->Unpacked);
    EXPECT_TRUE(again->Bytes == expected);
}

TEST(WriteExecutable, PlainAndPackedProgramsOfTheTestPacker) {
    QUILL_NEEDS_DATA("exe");
    const TBytes plain = ReadFileBytes(DataPath("exe/clear.bin"));
    const TBytes patch = {1, 2, 3};
    const TExeReplacement at[] = {{"X", 600, 3, patch}};
    auto w = WriteExecutable(plain, at);
    ASSERT_TRUE(w) << w.error();
    EXPECT_FALSE(w->Unpacked);
    TBytes expected = plain;
    std::copy(patch.begin(), patch.end(), expected.begin() + 600);
    EXPECT_TRUE(w->Bytes == expected);

    // The real sample packed with LZEXE 0.90 is written as its unpacked program.
    auto v090 = WriteExecutable(ReadFileBytes(DataPath("exe/lzexe90.bin")), at);
    ASSERT_TRUE(v090) << v090.error();
    EXPECT_TRUE(v090->Unpacked);
    EXPECT_EQ(v090->Bytes.size(), 3124u);
    EXPECT_TRUE(std::equal(patch.begin(), patch.end(), v090->Bytes.begin() + 600));

    TBytes image(2000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
    const TExeReplacement inImage[] = {{"X", kPackedImageStart + 100, 3, patch}};
    auto p = WriteExecutable(PackLzexeLiterals(image), inImage);
    ASSERT_TRUE(p) << p.error();
    EXPECT_TRUE(p->Unpacked);
    ASSERT_EQ(p->Bytes.size(), static_cast<size_t>(kPackedImageStart) + image.size());
    std::copy(patch.begin(), patch.end(), image.begin() + 100);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), p->Bytes.begin() + kPackedImageStart));
}

TEST(WriteExecutable, Refusals) {
    QUILL_NEEDS_DATA("exe");
    const TBytes plain = ReadFileBytes(DataPath("exe/clear.bin"));
    const auto size = static_cast<int64_t>(plain.size());
    const TBytes pklite = ReadFileBytes(DataPath("exe/pklite105.exe"));  // a program packed with PKLITE 1.05
    TBytes lz = plain;  // an LZEXE mark over a stub that no known version has
    const std::string lz91 = "LZ91";
    std::copy(lz91.begin(), lz91.end(), lz.begin() + 0x1C);
    TBytes notDos = plain;
    notDos[0] = 'X';
    const TBytes three(3, 9), five(5, 9);
    struct TCase {
        const char* What;
        const TBytes& File;
        std::vector<TExeReplacement> Repl;
        const char* Says;
    } cases[] = {
        {"no MZ header", notDos, {}, "not a DOS program"},
        {"PKLITE", pklite, {{"A", 600, 3, three}}, "packed with PKLITE"},
        {"unknown LZEXE", lz, {{"A", 600, 3, three}}, "packed with LZEXE"},
        {"larger than its place", plain, {{"MAPHEAD.CK4", 600, 4, five}}, "MAPHEAD.CK4 has 5 bytes"},
        {"past the end", plain, {{"A", size - 2, 3, three}}, "outside the program"},
        {"negative place", plain, {{"A", -1, 3, three}}, "outside the program"},
        {"overlap", plain, {{"A", 600, 3, three}, {"B", 602, 3, three}}, "A and B overlap"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto w = WriteExecutable(c.File, c.Repl);
        ASSERT_FALSE(w);
        EXPECT_NE(w.error().find(c.Says), std::string::npos) << w.error();
    }
    // Places side by side do not overlap.
    const TExeReplacement adjacent[] = {{"A", 600, 3, three}, {"B", 603, 3, three}};
    EXPECT_TRUE(WriteExecutable(plain, adjacent));
}

}  // namespace
