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

using Bytes = std::vector<uint8_t>;

uint16_t Word(const Bytes& b, size_t i) { return ByteReader(b, 2 * i).u16le(); }

TMemoryStreamPtr StreamOf(const Bytes& b) {
    auto s = CreateMemoryStream(static_cast<int32_t>(std::max<size_t>(b.size(), 1)));
    s->Write(b.data(), static_cast<int64_t>(b.size()));
    s->Seek(0);
    return s;
}

// Unpacks into a fresh 1 MiB memory stream; the status and the bytes written.
std::pair<int, Bytes> Unpack(const Bytes& packed) {
    auto src = StreamOf(packed);
    auto dest = CreateMemoryStream(kUnpackCapacity);
    const int status = UnpackLZEXE(Source(src), Source(dest)) ? 0 : 1;
    auto v = dest->Bytes();
    return {status, Bytes(v.begin(), v.end())};
}

// The load image of an unpacked file.
Bytes ImageOf(const Bytes& unpacked) {
    return Bytes(unpacked.begin() + Word(unpacked, 4) * 16, unpacked.end());
}

TEST(UnpackLZEXE, RealSamplesGiveTheClearProgram) {
    QUILL_NEEDS_DATA("exe");
    const Bytes clear = ReadFileBytes(DataPath("exe/clear.bin"));
    Bytes image(28, 0);  // the packer keeps the program's own header as zeros
    image.insert(image.end(), clear.begin() + 28, clear.end());
    for (const char* sample : {"exe/lzexe90.bin", "exe/lzexe91.bin"}) {
        SCOPED_TRACE(sample);
        auto [status, out] = Unpack(ReadFileBytes(DataPath(sample)));
        ASSERT_EQ(status, 0);
        ASSERT_EQ(out.size(), 3124u);
        // Signature, 52 bytes in the last of 7 pages, no relocations, 32 header
        // paragraphs, SS:SP 0:0, CS:IP 0:0x100 as in clear.bin, table at 0x1C.
        const std::pair<size_t, uint16_t> words[] = {{0, 0x5A4D}, {1, 52}, {2, 7},  {3, 0},  {4, 32}, {6, 0xFFFF},
                                                     {7, 0},      {8, 0},  {10, 0x100}, {11, 0}, {12, 0x1C}, {13, 0}};
        for (auto [i, v] : words) EXPECT_EQ(Word(out, i), v) << "word " << i;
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
    EXPECT_EQ((Word(out, 2) - 1) * 512 + Word(out, 1), 263488);
    EXPECT_EQ(Word(out, 4), 736);
    EXPECT_EQ(Word(out, 3), 2931);
    EXPECT_EQ(Word(out, 12), 0x1C);
    const size_t image = 736 * 16;
    const size_t imageSize = out.size() - image;
    // Every relocation entry and the entry point lie inside the load image;
    // the stack ends within the image and its minimum extra memory.
    for (size_t k = 0; k < 2931; ++k) {
        size_t at = size_t{Word(out, 15 + 2 * k)} * 16 + Word(out, 14 + 2 * k);
        ASSERT_LE(at + 2, imageSize) << "relocation " << k;
    }
    EXPECT_TRUE(std::all_of(out.begin() + 28 + 2931 * 4, out.begin() + image, [](uint8_t b) { return b == 0; }));
    EXPECT_LT(size_t{Word(out, 11)} * 16 + Word(out, 10), imageSize);
    EXPECT_LE(size_t{Word(out, 7)} * 16 + Word(out, 8), imageSize + size_t{Word(out, 5)} * 16);

    // The headers the game keeps inside its executable, byte for byte.
    struct Known {
        const char* file;
        size_t bytes;
        size_t position;
    } known[] = {{"keen4-files/EGAHEAD.CK4", 14256, 147072},
                 {"keen4-files/MAPHEAD.CK4", 402, 161328},
                 {"keen4-files/EGADICT.CK4", 1020, 231158}};
    for (const auto& k : known) {
        Bytes want = ReadFileBytes(DataPath(k.file));
        want.resize(k.bytes);
        auto at = std::search(out.begin(), out.end(), want.begin(), want.end());
        EXPECT_EQ(static_cast<size_t>(at - out.begin()), k.position) << k.file;
    }
    EXPECT_EQ(Word(out, 161328 / 2), 0xABCD);
    const std::string notes = ReadFileText(std::string(QUILLMAP_TEST_DIR) + "/expected/keen4e_positions.txt");
    for (const char* line : {"EGAHEAD (graphics header): 147072, 14256", "MAPHEAD (RLEW tag 0xABCD + 100 level offsets): 161328, 402",
                             "EGADICT (graphics dictionary): 231158, 1020", "unpacked size: 263488 bytes"})
        EXPECT_NE(notes.find(line), std::string::npos) << line;
}

TEST(UnpackLZEXE, PathDestinationMatchesMemory) {
    QUILL_NEEDS_DATA("exe");
    TempDir dir;
    ASSERT_TRUE(UnpackLZEXE(DataPath("exe/lzexe90.bin"), dir / "out.exe"));
    EXPECT_TRUE(ReadFileBytes(dir / "out.exe") == Unpack(ReadFileBytes(DataPath("exe/lzexe90.bin"))).second);
    EXPECT_EQ(UnpackLZEXE(dir / "missing.exe", dir / "never.exe").error(), "the packed file cannot be opened");
    EXPECT_EQ(UnpackLZEXE(DataPath("exe/lzexe90.bin"), dir / "no-such-dir/out.exe").error(),
              "the unpacked file cannot be created");
}

TEST(UnpackLZEXE, TokensOfBothVersions) {
    struct Case {
        const char* what;
        TokenWriter tokens;
        Bytes image;
    } cases[] = {
        {"literals", TokenWriter().Literal('A').Literal('B').End(), {'A', 'B'}},
        // Bits 0 0 1 0 and byte 0xFE: 4 bytes from 2 back, overlapping its own output.
        {"short match repeats", TokenWriter().Literal('A').Literal('B').Short(4, -2).End(), {'A', 'B', 'A', 'B', 'A', 'B'}},
        {"short match from 256 back", [] {
             TokenWriter t;
             for (int i = 0; i < 256; ++i) t.Literal(static_cast<uint8_t>(i));
             return t.Short(5, -256).End();
         }(), [] {
             Bytes b;
             for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
             for (int i = 0; i < 5; ++i) b.push_back(static_cast<uint8_t>(i));
             return b;
         }()},
        {"long match in the high byte", TokenWriter().Literal(1).Literal(2).Literal(3).Long(9, -3).End(),
         {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {"long match with a count byte", TokenWriter().Literal(7).LongCount(9, -1).End(), Bytes(11, 7)},
        // Count byte 1: a marker that copies nothing; decoding goes on.
        {"marker", TokenWriter().Literal(5).LongCount(1, -1).Literal(6).End(), {5, 6}},
        {"empty", TokenWriter().End(), {}},
    };
    for (auto& c : cases) {
        for (bool v090 : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (v090 ? " 0.90" : " 0.91"));
            auto [status, out] = Unpack(BuildPacked(v090 ? Parts090(c.tokens.Data()) : Parts091(c.tokens.Data())));
            ASSERT_EQ(status, 0);
            EXPECT_EQ(Word(out, 4), 32);
            EXPECT_TRUE(ImageOf(out) == c.image);
            EXPECT_EQ(size_t{Word(out, 2) - 1u} * 512 + Word(out, 1), 512 + c.image.size() - (Word(out, 1) ? 0 : 512));
        }
    }
}

TEST(UnpackLZEXE, LongestDisplacementAcrossWindowFlushes) {
    // 40000 literal bytes, then copies of 256 bytes from 8192 back: the
    // window has been flushed several times by then.
    TokenWriter t;
    Bytes image;
    for (int i = 0; i < 40000; ++i) {
        auto v = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
        t.Literal(v);
        image.push_back(v);
    }
    for (int k = 0; k < 100; ++k) {
        t.LongCount(255, -8192);
        for (int j = 0; j < 256; ++j) image.push_back(image[image.size() - 8192]);
    }
    auto [status, out] = Unpack(BuildPacked(Parts091(t.End().Data())));
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(ImageOf(out) == image);
}

TEST(UnpackLZEXE, RelocationTables) {
    struct Case {
        const char* what;
        bool v090;
        Bytes table;
        std::vector<std::pair<uint16_t, uint16_t>> entries;  // offset, segment
    } cases[] = {
        // Span 5, then a zero word (0x0FFF paragraphs on), then the end word.
        {"0.91 span, skip, end", false, {0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}, {{5, 0}}},
        // Spans normalise the offset into the segment: 0x13 -> 1:3, +0x13 -> 2:6;
        // a word span 0x0102 -> 0x0108 -> 0x12:8.
        {"0.91 normalised", false, {0x13, 0x13, 0x00, 0x02, 0x01, 0x00, 0x01, 0x00}, {{3, 1}, {6, 2}, {8, 0x12}}},
        {"0.91 skip moves later entries", false, {0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00}, {{2, 0x0FFF}}},
        // Sixteen groups: two offsets in segment 0, one in 0x1000, one in 0xF000.
        {"0.90 groups", true, [] {
             Bytes t = {0x02, 0x00, 0x10, 0x00, 0x20, 0x00, 0x01, 0x00, 0x30, 0x00};
             t.resize(t.size() + 13 * 2, 0);
             Bytes last = {0x01, 0x00, 0xFE, 0xFF};
             t.insert(t.end(), last.begin(), last.end());
             return t;
         }(), {{0x10, 0}, {0x20, 0}, {0x30, 0x1000}, {0xFFFE, 0xF000}}},
    };
    const Bytes data = TokenWriter().Literal(1).End().Data();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackedParts p = c.v090 ? Parts090(data) : Parts091(data);
        p.relocs = c.table;
        auto [status, out] = Unpack(BuildPacked(p));
        ASSERT_EQ(status, 0);
        ASSERT_EQ(Word(out, 3), c.entries.size());
        for (size_t k = 0; k < c.entries.size(); ++k) {
            EXPECT_EQ(Word(out, 14 + 2 * k), c.entries[k].first) << k;
            EXPECT_EQ(Word(out, 15 + 2 * k), c.entries[k].second) << k;
        }
        EXPECT_EQ(Word(out, 4), 32);
    }
}

TEST(UnpackLZEXE, HeaderWords) {
    // Info block: IP 0x100, CS 0x10, SP 0x80, SS 0x20, packed paragraphs, then
    // the two values that lower the memory requirement: 0x30 + (0x41+15)/16 + 9.
    struct Case {
        uint16_t minExtra, maxExtra;
        uint16_t wantMin, wantMax;
    } cases[] = {{0x100, 0xFFFF, 0x100 - 0x3E, 0xFFFF},
                 {0x100, 0x300, 0x100 - 0x3E, 0x300 - 0x3E},
                 {0x100, 0, 0x100, 0},
                 {0x10, 0x200, static_cast<uint16_t>(0x10 - 0x3E), static_cast<uint16_t>(0x200 - 0x3E)}};
    for (const auto& c : cases) {
        PackedParts p = Parts091(TokenWriter().Literal(1).End().Data());
        p.info = {0x100, 0x10, 0x80, 0x20, 0, 0x30, 0x41, 0};
        p.minExtra = c.minExtra;
        p.maxExtra = c.maxExtra;
        auto [status, out] = Unpack(BuildPacked(p));
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Word(out, 5), c.wantMin);
        EXPECT_EQ(Word(out, 6), c.wantMax);
        EXPECT_EQ(Word(out, 10), 0x100);
        EXPECT_EQ(Word(out, 11), 0x10);
        EXPECT_EQ(Word(out, 8), 0x80);
        EXPECT_EQ(Word(out, 7), 0x20);
        EXPECT_EQ(Word(out, 1), 1);  // 513 bytes: 1 byte in the second page
        EXPECT_EQ(Word(out, 2), 2);
    }
}

TEST(UnpackLZEXE, ImageBeyondOneMebibyteIsCut) {
    TokenWriter t;
    t.Literal(0x55);
    for (int k = 0; k < 4200; ++k) t.LongCount(255, -1);  // 4200 x 256 bytes
    auto [status, out] = Unpack(BuildPacked(Parts091(t.End().Data())));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(out.size(), static_cast<size_t>(kUnpackCapacity));
    EXPECT_EQ(out[kUnpackCapacity - 1], 0x55);
    EXPECT_EQ(Word(out, 2), kUnpackCapacity / 512);
    EXPECT_EQ(Word(out, 1), 0);
}

TEST(UnpackLZEXE, DamagedOrForeignFilesFail) {
    const Bytes good = BuildPacked(Parts091(TokenWriter().Literal(1).Literal(2).End().Data()));
    const size_t stub = (size_t{Word(good, 4)} + Word(good, 11)) * 16;
    auto with = [&](auto change) {
        Bytes f = good;
        change(f);
        return f;
    };
    struct Case {
        const char* what;
        Bytes file;
        int status;
    } cases[] = {
        {"the good file", good, 0},
        {"signature MZ as ZM", with([](Bytes& f) { ByteWriter::StoreLE(std::span(f).subspan(0, 2), 0x4D5A); }), 0},
        {"no MZ signature", with([](Bytes& f) { ByteWriter::StoreLE(std::span(f).subspan(0, 2), 0x4D5B); }), 1},
        {"relocation table not at 0x1C", with([](Bytes& f) { ByteWriter::StoreLE(std::span(f).subspan(24, 2), 0x1E); }), 1},
        {"overlay number set", with([](Bytes& f) { ByteWriter::StoreLE(std::span(f).subspan(26, 2), 1); }), 1},
        {"stub byte changed", with([&](Bytes& f) { f[stub + 14 + 100] ^= 1; }), 1},
        {"entry point beyond the end", with([](Bytes& f) { ByteWriter::StoreLE(std::span(f).subspan(22, 2), 0x7000); }), 1},
        {"shorter than a header", Bytes(good.begin(), good.begin() + 20), 1},
        {"empty", Bytes{}, 1},
        {"relocation table cut off", Bytes(good.begin(), good.end() - 2), 1},
        {"relocation table missing", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(stub + 14 + 232)), 1},
        {"compressed data before the file", with([&](Bytes& f) { ByteWriter::StoreLE(std::span(f).subspan(stub + 8, 2), 0x7000); }), 1},
        {"match before the first byte", BuildPacked(Parts091(TokenWriter().Literal(1).Short(2, -2).End().Data())), 1},
        {"long match before the first byte", BuildPacked(Parts091(TokenWriter().Long(3, -1).End().Data())), 1},
        // No end marker: decoding runs on through the stub to the end of the file.
        {"no end of data", BuildPacked(Parts091(TokenWriter().Literal(1).Literal(2).Data())), 1},
        {"0.90 table cut off", [] {
             PackedParts p = Parts090(TokenWriter().Literal(1).End().Data());
             p.relocs.resize(20);
             return BuildPacked(p);
         }(), 1},
        {"0.90 group longer than the file", [] {
             PackedParts p = Parts090(TokenWriter().Literal(1).End().Data());
             p.relocs = {0xFF, 0xFF, 0x01, 0x00};
             return BuildPacked(p);
         }(), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Unpack(c.file).first, c.status) << c.what;
}

TEST(UnpackLZEXE, EveryDamagedSampleEndsCleanly) {
    QUILL_NEEDS_DATA("exe");
    // Each byte of a real sample inverted, and the sample cut at every length:
    // the result is a status, never a crash or a read outside a buffer.
    const Bytes sample = ReadFileBytes(DataPath("exe/lzexe91.bin"));
    auto dest = CreateMemoryStream(16384);
    auto run = [&](const Bytes& f) {
        auto src = StreamOf(f);
        dest->Clear();
        const Status unpacked = UnpackLZEXE(Source(src), Source(dest));
        EXPECT_TRUE(unpacked || !unpacked.error().empty());
        return unpacked ? 0 : 1;
    };
    int unpacked = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        Bytes f = sample;
        f[i] ^= 0xFF;
        unpacked += run(f) == 0;
        EXPECT_EQ(run(Bytes(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(i))), 1) << "cut at " << i;
    }
    EXPECT_GT(unpacked, 0);  // damage in the data itself still unpacks
}

TEST(OpenExecutable, PackedUnpackedAndMissing) {
    QUILL_NEEDS_DATA("keen4", "exe");
    struct Case {
        const char* file;
        int64_t size;
    } cases[] = {{"keen4/KEEN4E.EXE", 263488},
                 {"exe/lzexe90.bin", 3124},
                 {"exe/pklite105.exe", 3714},  // another packer: the file as it is
                 {"exe/clear.bin", 2612}};
    for (const auto& c : cases) {
        auto s = OpenExecutable(DataPath(c.file));
        ASSERT_TRUE(s) << c.file;
        EXPECT_EQ(s->Size(), c.size) << c.file;
        EXPECT_EQ(s->Pos(), 0) << c.file;
        EXPECT_EQ(NextU16(*s), 0x5A4D) << c.file;
    }
    auto plain = OpenExecutable(DataPath("exe/pklite105.exe"));
    Bytes head(16);
    plain->ReadExact(head.data(), 16);
    Bytes file = ReadFileBytes(DataPath("exe/pklite105.exe"));
    EXPECT_TRUE(std::equal(head.begin(), head.end(), file.begin()));
    TempDir dir;
    EXPECT_EQ(OpenExecutable(dir / "NONE.EXE"), nullptr);
}

}  // namespace

namespace {
// The test support's packer writes what the unpacker reads back.
TEST(UnpackLZEXE, LiteralPackerRoundTrips) {
    Bytes image(70000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    auto [status, out] = Unpack(PackLzexeLiterals(image));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(out.size(), static_cast<size_t>(kPackedImageStart) + image.size());
    EXPECT_TRUE(ImageOf(out) == image);
}
}  // namespace
