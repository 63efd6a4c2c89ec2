/*
 * Checks the LZEXE unpacker against real samples, packed files built in memory and damaged input.
 * Most tests build a token stream, wrap it in the parts of a 0.90 or 0.91 file, run it through
 * Unpack and compare header words or the load image with values worked out by hand. Unpack hands
 * over a status and a copy of the output, so these tests share no state. Tests on real samples
 * first ask for their data directories, and the expected sizes of those samples recur in the
 * OpenExecutable test at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "exe/lzexe.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/memory_stream.h"
#include "lzexe_packer.h"
#include "test_support.h"

namespace {

using TBytes = std::vector<uint8_t>;

// The index counts 16-bit words, not bytes: word 12 is bytes 24 and 25. The header checks below
// all use this numbering, and both bytes must exist in b.
uint16_t Word(const TBytes& b, size_t i) { return TByteReader(b, 2 * i).u16le(); }

TMemoryStreamPtr StreamOf(const TBytes& b) {
    // The capacity is at least 1, so an empty input still gets a stream of nonzero capacity, with
    // no bytes written to it.
    auto s = CreateMemoryStream(static_cast<int32_t>(std::max<size_t>(b.size(), 1)));
    s->Write(b.data(), static_cast<int64_t>(b.size()));
    s->Seek(0);
    return s;
}

// Unpacks into a fresh 1 MiB memory stream; the status and the bytes written.
std::pair<int, TBytes> Unpack(const TBytes& packed) {
    auto src = StreamOf(packed);
    auto dest = CreateMemoryStream(kUnpackCapacity);
    // Only success or failure is kept here; tests that care about the error text call UnpackLZEXE
    // themselves.
    const int status = UnpackLZEXE(TSource(src), TSource(dest)) ? 0 : 1;
    auto v = dest->Bytes();
    // The bytes are copied into a vector of their own, so the result outlives the destination
    // stream.
    return {status, TBytes(v.begin(), v.end())};
}

// The load image of an unpacked file.
TBytes ImageOf(const TBytes& unpacked) { return TBytes(unpacked.begin() + Word(unpacked, 4) * 16, unpacked.end()); }

TEST(UnpackLZEXE, RealSamplesGiveTheClearProgram) {
    QUILL_NEEDS_DATA("exe");
    const TBytes clear = ReadFileBytes(DataPath("exe/clear.bin"));
    TBytes image(28, 0);  // the packer keeps the program's own header as zeros
    image.insert(image.end(), clear.begin() + 28, clear.end());
    for (const char* sample : {"exe/lzexe90.bin", "exe/lzexe91.bin"}) {
        SCOPED_TRACE(sample);
        auto [status, out] = Unpack(ReadFileBytes(DataPath(sample)));
        ASSERT_EQ(status, 0);
        // 512 header bytes plus the 2612 bytes of clear.bin; 6 full pages of 512 and 52 more also
        // make 3124.
        ASSERT_EQ(out.size(), 3124u);
        // Signature, 52 bytes in the last of 7 pages, no relocations, 32 header
        // paragraphs, SS:SP 0:0, CS:IP 0:0x100 as in clear.bin, table at 0x1C.
        const std::pair<size_t, uint16_t> words[] = {{0, 0x5A4D}, {1, 52},     {2, 7},     {3, 0},
                                                     {4, 32},     {6, 0xFFFF}, {7, 0},     {8, 0},
                                                     {10, 0x100}, {11, 0},     {12, 0x1C}, {13, 0}};
        for (auto [i, v] : words) EXPECT_EQ(Word(out, i), v) << "word " << i;
        // With no relocations, everything from the end of the fixed 28 bytes to the image at byte
        // 512 is padding and must be zero.
        EXPECT_TRUE(std::all_of(out.begin() + 28, out.begin() + 512, [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(ImageOf(out) == image);
    }
}

TEST(UnpackLZEXE, Keen4ExecutableHeaderAndData) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    auto [status, out] = Unpack(ReadFileBytes(DataPath("keen4/KEEN4E.EXE")));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(out.size(), 263488u);
    EXPECT_EQ(Word(out, 0), 0x5A4D);
    // The page count includes the partly filled last page: 514 * 512 + 320 = 263488, so word 2 is
    // 515 and word 1 is 320.
    EXPECT_EQ((Word(out, 2) - 1) * 512 + Word(out, 1), 263488);
    // The table ends at byte 28 + 2931 * 4 = 11752, and the header is padded to the next multiple
    // of 512, 11776 bytes or 736 paragraphs.
    EXPECT_EQ(Word(out, 4), 736);
    EXPECT_EQ(Word(out, 3), 2931);
    EXPECT_EQ(Word(out, 12), 0x1C);
    const size_t image = 736 * 16;
    const size_t imageSize = out.size() - image;
    // Every relocation entry and the entry point lie inside the load image;
    // the stack ends within the image and its minimum extra memory.
    for (size_t k = 0; k < 2931; ++k) {
        // The table starts at byte 0x1C, which is word 14, and each entry is an offset followed by
        // a segment. The segment is widened before the multiplication; an entry 1:3 gives image
        // byte 19.
        size_t at = size_t{Word(out, 15 + 2 * k)} * 16 + Word(out, 14 + 2 * k);
        // A relocation patches a two-byte word, so both bytes must fit in the image.
        ASSERT_LE(at + 2, imageSize) << "relocation " << k;
    }
    EXPECT_TRUE(std::all_of(out.begin() + 28 + 2931 * 4, out.begin() + image, [](uint8_t b) { return b == 0; }));
    // The entry point must be strictly inside the image, since an instruction is fetched from that
    // byte.
    EXPECT_LT(size_t{Word(out, 11)} * 16 + Word(out, 10), imageSize);
    // Equality is allowed for the stack: a push lowers SP before it writes, so SS:SP may point
    // just past the available memory.
    EXPECT_LE(size_t{Word(out, 7)} * 16 + Word(out, 8), imageSize + size_t{Word(out, 5)} * 16);

    // The headers the game keeps inside its executable, byte for byte.
    struct TKnown {
        const char* File;
        size_t Bytes;
        size_t Position;
    } known[] = {{"keen4-files/EGAHEAD.CK4", 14256, 147072},
                 {"keen4-files/MAPHEAD.CK4", 402, 161328},
                 {"keen4-files/EGADICT.CK4", 1020, 231158}};
    for (const auto& k : known) {
        TBytes want = ReadFileBytes(DataPath(k.File));
        // Only the first Bytes bytes are compared, so data after the header in the reference file
        // does not matter.
        want.resize(k.Bytes);
        // The search returns the first match, so the position check also rules out an earlier
        // copy. A header that is not found shows up as position 263488, the end of the output.
        auto at = std::search(out.begin(), out.end(), want.begin(), want.end());
        EXPECT_EQ(static_cast<size_t>(at - out.begin()), k.Position) << k.File;
    }
    // The position is halved because Word counts words. EGAHEAD ends where this header begins:
    // 147072 + 14256 = 161328.
    EXPECT_EQ(Word(out, 161328 / 2), 0xABCD);
    // The written notes must quote the same numbers as the checks above, so a change to one has to
    // be made in the other.
    const std::string notes = ReadFileText(std::string(QUILLMAP_TEST_DIR) + "/expected/keen4e_positions.txt");
    for (const char* line :
         {"EGAHEAD (graphics header): 147072, 14256", "MAPHEAD (RLEW tag 0xABCD + 100 level offsets): 161328, 402",
          "EGADICT (graphics dictionary): 231158, 1020", "unpacked size: 263488 bytes"})
        EXPECT_NE(notes.find(line), std::string::npos) << line;
}

TEST(UnpackLZEXE, PathDestinationMatchesMemory) {
    QUILL_NEEDS_DATA("exe");
    TTempDir dir;
    ASSERT_TRUE(UnpackLZEXE(DataPath("exe/lzexe90.bin"), dir / "out.exe"));
    EXPECT_TRUE(ReadFileBytes(dir / "out.exe") == Unpack(ReadFileBytes(DataPath("exe/lzexe90.bin"))).second);
    EXPECT_EQ(UnpackLZEXE(dir / "missing.exe", dir / "never.exe").error(), "the packed file cannot be opened");
    // The source is valid here and only the parent directory is absent, so the message must come
    // from creating the destination.
    EXPECT_EQ(UnpackLZEXE(DataPath("exe/lzexe90.bin"), dir / "no-such-dir/out.exe").error(),
              "the unpacked file cannot be created");
}

// The token streams are the same for both versions; only the parts wrapped around them differ.
// Expected images also pin the count rule: LongCount(9, -1) after one literal gives 11 bytes, so a
// count byte n copies n + 1.
TEST(UnpackLZEXE, TokensOfBothVersions) {
    struct TCase {
        const char* What;
        TTokenWriter Tokens;
        TBytes Image;
    } cases[] = {
        {"literals", TTokenWriter().Literal('A').Literal('B').End(), {'A', 'B'}},
        // Bits 0 0 1 0 and byte 0xFE: 4 bytes from 2 back, overlapping its own output.
        {"short match repeats",
         TTokenWriter().Literal('A').Literal('B').Short(4, -2).End(),
         {'A', 'B', 'A', 'B', 'A', 'B'}},
        {"short match from 256 back",
         [] {
             TTokenWriter t;
             for (int i = 0; i < 256; ++i) t.Literal(static_cast<uint8_t>(i));
             // At 256 back the match starts at the very first literal, so the five copied bytes
             // are 0 to 4.
             return t.Short(5, -256).End();
         }(),
         [] {
             TBytes b;
             for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
             for (int i = 0; i < 5; ++i) b.push_back(static_cast<uint8_t>(i));
             return b;
         }()},
        {"long match in the high byte",
         TTokenWriter().Literal(1).Literal(2).Literal(3).Long(9, -3).End(),
         {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {"long match with a count byte", TTokenWriter().Literal(7).LongCount(9, -1).End(), TBytes(11, 7)},
        // Count byte 1: a marker that copies nothing; decoding goes on.
        {"marker", TTokenWriter().Literal(5).LongCount(1, -1).Literal(6).End(), {5, 6}},
        {"empty", TTokenWriter().End(), {}},
    };
    for (auto& c : cases) {
        for (bool v090 : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (v090 ? " 0.90" : " 0.91"));
            auto [status, out] = Unpack(BuildPacked(v090 ? Parts090(c.Tokens.Data()) : Parts091(c.Tokens.Data())));
            ASSERT_EQ(status, 0);
            EXPECT_EQ(Word(out, 4), 32);
            EXPECT_TRUE(ImageOf(out) == c.Image);
            // A full last page is stored as 0, and then the left side comes out 512 too small,
            // which the right side allows for. The empty image gives one page and 0 on both sides;
            // two literals give 2 pages and 512 + 2 = 514.
            EXPECT_EQ(size_t{Word(out, 2) - 1u} * 512 + Word(out, 1), 512 + c.Image.size() - (Word(out, 1) ? 0 : 512));
        }
    }
}

TEST(UnpackLZEXE, LongestDisplacementAcrossWindowFlushes) {
    // 40000 literal bytes, then copies of 256 bytes from 8192 back: the
    // window has been flushed several times by then.
    TTokenWriter t;
    TBytes image;
    for (int i = 0; i < 40000; ++i) {
        // The i / 251 term breaks the 256-byte period of i * 7. Without it, a displacement wrong
        // by a multiple of 256 would copy the same values and go unnoticed.
        auto v = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
        t.Literal(v);
        image.push_back(v);
    }
    for (int k = 0; k < 100; ++k) {
        t.LongCount(255, -8192);
        // The source index moves on as the image grows, just as the decoder's does. The first
        // copied byte comes from 40000 - 8192 = 31808, and after 8192 copied bytes the copies read
        // earlier copies. The final image of 65600 bytes also passes 64 KiB.
        for (int j = 0; j < 256; ++j) image.push_back(image[image.size() - 8192]);
    }
    auto [status, out] = Unpack(BuildPacked(Parts091(t.End().Data())));
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(ImageOf(out) == image);
}

TEST(UnpackLZEXE, RelocationTables) {
    struct TCase {
        const char* What;
        bool V090;
        // In a 0.91 table a nonzero byte is a span added to the position. A zero byte introduces a
        // word: 0 skips 0x0FFF paragraphs without an entry, 1 ends the table, and other values are
        // longer spans. A 0.90 table holds sixteen groups, each a count word followed by that many
        // offsets.
        TBytes Table;
        std::vector<std::pair<uint16_t, uint16_t>> Entries;  // offset, segment
    } cases[] = {
        // Span 5, then a zero word (0x0FFF paragraphs on), then the end word.
        {"0.91 span, skip, end", false, {0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}, {{5, 0}}},
        // Spans normalise the offset into the segment: 0x13 -> 1:3, +0x13 -> 2:6;
        // a word span 0x0102 -> 0x0108 -> 0x12:8.
        {"0.91 normalised", false, {0x13, 0x13, 0x00, 0x02, 0x01, 0x00, 0x01, 0x00}, {{3, 1}, {6, 2}, {8, 0x12}}},
        {"0.91 skip moves later entries", false, {0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00}, {{2, 0x0FFF}}},
        // Sixteen groups: two offsets in segment 0, one in 0x1000, one in 0xF000.
        {"0.90 groups",
         true,
         [] {
             TBytes t = {0x02, 0x00, 0x10, 0x00, 0x20, 0x00, 0x01, 0x00, 0x30, 0x00};
             // Thirteen zero counts stand for the empty groups 2 to 14, so the next count belongs
             // to group 15, segment 0xF000.
             t.resize(t.size() + 13 * 2, 0);
             TBytes last = {0x01, 0x00, 0xFE, 0xFF};
             t.insert(t.end(), last.begin(), last.end());
             return t;
         }(),
         {{0x10, 0}, {0x20, 0}, {0x30, 0x1000}, {0xFFFE, 0xF000}}},
    };
    // One literal is enough image, because the entries are expected back unchanged even where they
    // point far beyond it.
    const TBytes data = TTokenWriter().Literal(1).End().Data();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TPackedParts p = c.V090 ? Parts090(data) : Parts091(data);
        p.Relocs = c.Table;
        auto [status, out] = Unpack(BuildPacked(p));
        ASSERT_EQ(status, 0);
        ASSERT_EQ(Word(out, 3), c.Entries.size());
        for (size_t k = 0; k < c.Entries.size(); ++k) {
            EXPECT_EQ(Word(out, 14 + 2 * k), c.Entries[k].first) << k;
            EXPECT_EQ(Word(out, 15 + 2 * k), c.Entries[k].second) << k;
        }
        // Even four entries end at byte 28 + 16 = 44, so the header stays at its 512 bytes.
        EXPECT_EQ(Word(out, 4), 32);
    }
}

TEST(UnpackLZEXE, HeaderWords) {
    // Info block: IP 0x100, CS 0x10, SP 0x80, SS 0x20, packed paragraphs, then
    // the two values that lower the memory requirement: 0x30 + (0x41+15)/16 + 9.
    struct TCase {
        // The reduction is 48 + 5 + 9 = 62, or 0x3E paragraphs. A maximum of 0xFFFF stays as it is
        // while the minimum drops to 0xC2, and a maximum of 0 leaves both words alone. The
        // arithmetic is 16-bit: 0x10 - 0x3E wraps to 0xFFD2.
        uint16_t MinExtra, MaxExtra;
        uint16_t WantMin, WantMax;
    } cases[] = {{0x100, 0xFFFF, 0x100 - 0x3E, 0xFFFF},
                 {0x100, 0x300, 0x100 - 0x3E, 0x300 - 0x3E},
                 {0x100, 0, 0x100, 0},
                 {0x10, 0x200, static_cast<uint16_t>(0x10 - 0x3E), static_cast<uint16_t>(0x200 - 0x3E)}};
    for (const auto& c : cases) {
        TPackedParts p = Parts091(TTokenWriter().Literal(1).End().Data());
        p.Info = {0x100, 0x10, 0x80, 0x20, 0, 0x30, 0x41, 0};
        p.MinExtra = c.MinExtra;
        p.MaxExtra = c.MaxExtra;
        auto [status, out] = Unpack(BuildPacked(p));
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Word(out, 5), c.WantMin);
        EXPECT_EQ(Word(out, 6), c.WantMax);
        // The info block lists IP, CS, SP, SS, while the header keeps SS and SP in words 7 and 8
        // and IP and CS in words 10 and 11.
        EXPECT_EQ(Word(out, 10), 0x100);
        EXPECT_EQ(Word(out, 11), 0x10);
        EXPECT_EQ(Word(out, 8), 0x80);
        EXPECT_EQ(Word(out, 7), 0x20);
        EXPECT_EQ(Word(out, 1), 1);  // 513 bytes: 1 byte in the second page
        EXPECT_EQ(Word(out, 2), 2);
    }
}

TEST(UnpackLZEXE, ImageBeyondOneMebibyteIsCut) {
    TTokenWriter t;
    t.Literal(0x55);
    for (int k = 0; k < 4200; ++k) t.LongCount(255, -1);  // 4200 x 256 bytes
    auto [status, out] = Unpack(BuildPacked(Parts091(t.End().Data())));
    // The image would be 1 + 4200 * 256 = 1075201 bytes, more than the 1048576 available, yet
    // cutting it counts as success.
    ASSERT_EQ(status, 0);
    ASSERT_EQ(out.size(), static_cast<size_t>(kUnpackCapacity));
    EXPECT_EQ(out[kUnpackCapacity - 1], 0x55);
    // The header describes the cut file, not the full image: 2048 pages, with 0 for a last page
    // that is full.
    EXPECT_EQ(Word(out, 2), kUnpackCapacity / 512);
    EXPECT_EQ(Word(out, 1), 0);
}

TEST(UnpackLZEXE, DamagedOrForeignFilesFail) {
    const TBytes good = BuildPacked(Parts091(TTokenWriter().Literal(1).Literal(2).End().Data()));
    // File position of the info block: header paragraphs plus CS, times 16. The block is seven
    // words, so stub + 14 is the first byte after it, and stub + 8 is the packed paragraph count.
    const size_t stub = (size_t{Word(good, 4)} + Word(good, 11)) * 16;
    // Each change is applied to a fresh copy, so a case differs from the good file in that one
    // respect only.
    auto with = [&](auto change) {
        TBytes f = good;
        change(f);
        return f;
    };
    struct TCase {
        const char* What;
        TBytes File;
        int Status;
    } cases[] = {
        {"the good file", good, 0},
        {"signature MZ as ZM", with([](TBytes& f) { TByteWriter::StoreLE(std::span(f).subspan(0, 2), 0x4D5A); }), 0},
        {"no MZ signature", with([](TBytes& f) { TByteWriter::StoreLE(std::span(f).subspan(0, 2), 0x4D5B); }), 1},
        {"relocation table not at 0x1C",
         with([](TBytes& f) { TByteWriter::StoreLE(std::span(f).subspan(24, 2), 0x1E); }), 1},
        {"overlay number set", with([](TBytes& f) { TByteWriter::StoreLE(std::span(f).subspan(26, 2), 1); }), 1},
        {"stub byte changed", with([&](TBytes& f) { f[stub + 14 + 100] ^= 1; }), 1},
        {"entry point beyond the end",
         with([](TBytes& f) { TByteWriter::StoreLE(std::span(f).subspan(22, 2), 0x7000); }), 1},
        {"shorter than a header", TBytes(good.begin(), good.begin() + 20), 1},
        {"empty", TBytes{}, 1},
        {"relocation table cut off", TBytes(good.begin(), good.end() - 2), 1},
        {"relocation table missing", TBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(stub + 14 + 232)),
         1},
        {"compressed data before the file",
         with([&](TBytes& f) { TByteWriter::StoreLE(std::span(f).subspan(stub + 8, 2), 0x7000); }), 1},
        {"match before the first byte", BuildPacked(Parts091(TTokenWriter().Literal(1).Short(2, -2).End().Data())), 1},
        {"long match before the first byte", BuildPacked(Parts091(TTokenWriter().Long(3, -1).End().Data())), 1},
        // No end marker: decoding runs on through the stub to the end of the file.
        {"no end of data", BuildPacked(Parts091(TTokenWriter().Literal(1).Literal(2).Data())), 1},
        {"0.90 table cut off",
         [] {
             TPackedParts p = Parts090(TTokenWriter().Literal(1).End().Data());
             // Sixteen count words need at least 32 bytes, so 20 bytes cannot hold a whole 0.90
             // table.
             p.Relocs.resize(20);
             return BuildPacked(p);
         }(),
         1},
        {"0.90 group longer than the file",
         [] {
             TPackedParts p = Parts090(TTokenWriter().Literal(1).End().Data());
             // The first group claims 65535 offsets, 131070 bytes, but only one more word follows.
             p.Relocs = {0xFF, 0xFF, 0x01, 0x00};
             return BuildPacked(p);
         }(),
         1},
    };
    for (const auto& c : cases) EXPECT_EQ(Unpack(c.File).first, c.Status) << c.What;
}

TEST(UnpackLZEXE, EveryDamagedSampleEndsCleanly) {
    QUILL_NEEDS_DATA("exe");
    // Each byte of a real sample inverted, and the sample cut at every length:
    // the result is a status, never a crash or a read outside a buffer.
    const TBytes sample = ReadFileBytes(DataPath("exe/lzexe91.bin"));
    // One destination serves all runs, so run must clear it first or bytes of the previous result
    // would remain. 16384 bytes hold the intact 3124-byte output with room to spare.
    auto dest = CreateMemoryStream(16384);
    auto run = [&](const TBytes& f) {
        auto src = StreamOf(f);
        dest->Clear();
        const TStatus unpacked = UnpackLZEXE(TSource(src), TSource(dest));
        // A failure must also carry a message; an empty error text fails the test.
        EXPECT_TRUE(unpacked || !unpacked.error().empty());
        return unpacked ? 0 : 1;
    };
    int unpacked = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        TBytes f = sample;
        f[i] ^= 0xFF;
        unpacked += run(f) == 0;
        // Lengths run from 0 to one byte short of the whole sample, and each must be refused, so
        // even the last byte is required.
        EXPECT_EQ(run(TBytes(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(i))), 1) << "cut at " << i;
    }
    EXPECT_GT(unpacked, 0);  // damage in the data itself still unpacks
}

TEST(OpenExecutable, PackedUnpackedAndMissing) {
    QUILL_NEEDS_DATA("keen4", "exe");
    struct TCase {
        const char* File;
        // LZEXE files report their unpacked size, other files their size on disk. That is why
        // lzexe90.bin gives 512 bytes more than clear.bin.
        int64_t size;
    } cases[] = {{"keen4/KEEN4E.EXE", 263488},
                 {"exe/lzexe90.bin", 3124},
                 {"exe/pklite105.exe", 3714},  // another packer: the file as it is
                 {"exe/clear.bin", 2612}};
    for (const auto& c : cases) {
        auto s = OpenExecutable(DataPath(c.File));
        ASSERT_TRUE(s) << c.File;
        EXPECT_EQ(s->Size(), c.size) << c.File;
        // The position is checked before NextU16, which reads from the current position and moves
        // it.
        EXPECT_EQ(s->Pos(), 0) << c.File;
        EXPECT_EQ(NextU16(*s), 0x5A4D) << c.File;
    }
    auto plain = OpenExecutable(DataPath("exe/pklite105.exe"));
    TBytes head(16);
    plain->ReadExact(head.data(), 16);
    TBytes file = ReadFileBytes(DataPath("exe/pklite105.exe"));
    EXPECT_TRUE(std::equal(head.begin(), head.end(), file.begin()));
    TTempDir dir;
    // A missing file gives a null pointer, so callers must test the result before using it.
    EXPECT_EQ(OpenExecutable(dir / "NONE.EXE"), nullptr);
}

}  // namespace

namespace {
// The test support's packer writes what the unpacker reads back.
TEST(UnpackLZEXE, LiteralPackerRoundTrips) {
    TBytes image(70000);
    // The i >> 9 term changes the pattern every 512 bytes, so blocks lost or swapped across the 64
    // KiB mark would show.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    auto [status, out] = Unpack(PackLzexeLiterals(image));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(out.size(), static_cast<size_t>(kPackedImageStart) + image.size());
    EXPECT_TRUE(ImageOf(out) == image);
}
}  // namespace
