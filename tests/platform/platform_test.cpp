/*
 * Checks the platform layer from the bottom up: typed reads and writes on memory and file streams,
 * named files built into the program, path and directory helpers, and pixel access on pixmaps. The
 * file cases work inside a temporary directory made per test, so they share no files with one
 * another. Failure is mostly checked as a value, such as a null stream, -1 or an empty string; a
 * short typed read throws instead.
 */
#include <gtest/gtest.h>

#include "platform/embedded.h"
#include "platform/fs.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "streams/memory_stream.h"
#include "test_support.h"

TEST(Stream, TypedWritesBothOrders) {
    auto mem = std::make_shared<TDynamicMemoryStream>();
    mem->WriteU16(0x1234);
    mem->WriteU32(0xA1B2C3D4);
    mem->WriteF32(1.5f);
    mem->WriteU64(0x0102030405060708ULL);
    // The wrapper writes into the same memory stream at its current position, so its bytes follow
    // the 18 little-endian ones.
    TBigEndianStream be(mem);
    be.WriteU16(0x1234);
    be.WriteU32(0xA1B2C3D4);
    const std::vector<uint8_t> want = {0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x00, 0x00, 0xC0, 0x3F, 8,    7,
                                       6,    5,    4,    3,    2,    1,    0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4};
    // 1.5f is 0x3FC00000, hence 00 00 C0 3F; the last six bytes repeat the first two values with
    // the high byte first.
    EXPECT_EQ(mem->ToVector(), want);
    mem->Seek(0);
    EXPECT_EQ(mem->ReadU8(), 0x34);
    EXPECT_EQ(mem->ReadS8(), 0x12);
    auto fixed = CreateMemoryStream(1);
    fixed->WriteU8(1);
    fixed->Seek(0);
    // One byte is left where two are needed, so the read must throw rather than return half a
    // value.
    EXPECT_THROW(NextU16(*fixed), TStreamReadError);
}

TEST(FileStream, ModesAndSource) {
    TTempDir dir;
    {
        // The inner scope closes the writer before the size is read back.
        auto w = TFileStream::Open(dir / "a.bin", TOpenMode::Write);
        ASSERT_TRUE(w);
        w->WriteU32(7);
    }
    EXPECT_EQ(FileSize(dir / "a.bin"), 4);
    {
        TOpenedSource src(TSource(dir / "a.bin"), TOpenMode::Read);
        ASSERT_TRUE(src);
        EXPECT_TRUE(src.Owned());
        EXPECT_EQ(NextU32(*src), 7u);
        EXPECT_TRUE(src->Eof());
    }
    auto rw = TFileStream::Open(dir / "a.bin", TOpenMode::ReadWrite);
    rw->Seek(1);
    rw->WriteU8(1);
    rw->Seek(0);
    // Opening for read and write keeps the old content: 07 00 00 00 becomes 07 01 00 00, which
    // reads as 0x107.
    EXPECT_EQ(NextU32(*rw), 0x107u);
    {
        TOpenedSource borrowed{TSource(*rw), TOpenMode::Read};
        EXPECT_FALSE(borrowed.Owned());
    }
    EXPECT_EQ(rw->Pos(), 4);  // left open
    EXPECT_FALSE(TFileStream::Open(dir / "missing", TOpenMode::Read));
}

TEST(Embedded, IncbinFactory) {
    static const uint8_t bytes[] = {1, 2, 3};
    RegisterEmbeddedFile("x.bin", bytes);
    auto s = OpenStream("incbin::x.bin", TOpenMode::Read);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), 3);
    EXPECT_EQ(s->ReadU8(), 1);
    EXPECT_FALSE(OpenStream("incbin::nothing", TOpenMode::Read));
    // Embedded files are read-only, so asking to write gives a null stream even for a registered
    // name.
    EXPECT_FALSE(OpenStream("incbin::x.bin", TOpenMode::Write));
}

TEST(FileSystem, SplitPath) {
    struct TCase {
        const char* Path;
        const char* Dir;
        const char* name;
        const char* Ext;
    } cases[] = {
        {"/g/GAMEMAPS.CK4", "/g", "GAMEMAPS", "CK4"},
        {"GAMEMAPS", "", "GAMEMAPS", ""},
        {"a.b/c", "a.b", "c", ""},
        {"/x.tar.gz", "/", "x.tar", "gz"},
    };
    // The extension starts at the last dot after the last slash, so the dot in "a.b/c" stays with
    // the directory.
    for (const auto& c : cases) {
        TPathParts p = SplitPath(c.Path);
        EXPECT_EQ(p.Dir, c.Dir) << c.Path;
        EXPECT_EQ(p.name, c.name) << c.Path;
        EXPECT_EQ(p.Ext, c.Ext) << c.Path;
    }
}

TEST(FileSystem, TypesSizesListingAndDirectories) {
    TTempDir dir;
    EXPECT_EQ(GetPathType(dir.path()), TPathType::Directory);
    EXPECT_EQ(GetPathType(dir / "none"), TPathType::None);
    EXPECT_EQ(FileSize(dir / "none"), -1);
    EXPECT_EQ(FileSize(dir.path()), -1);
    EXPECT_TRUE(CreateDirectories(dir / "a/b/c"));
    EXPECT_EQ(GetPathType(dir / "a/b/c"), TPathType::Directory);
    // A directory that cannot be made is told with the system's reason.
    WriteFileBytes(dir / "a/file", {1});
    EXPECT_EQ(CreateDirectories(dir / "a/file/d").error(),
              "cannot create the directory '" + (dir / "a/file/d") + "': Not a directory");
    auto list = ListDirectory(dir.path());
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, std::vector<std::string>{"a"});
    EXPECT_FALSE(ListDirectory(dir / "none"));
    EXPECT_FALSE(ProgramDirectory().empty());
}

TEST(FileSystem, CaseInsensitiveCompanionLookup) {
    TTempDir dir;
    WriteFileBytes(dir / "maphead.ck4", {1});
    WriteFileBytes(dir / "EgaDict.Ck4", {1});
    WriteFileBytes(dir / "GAMEMAPS", {1});
    ASSERT_TRUE(CreateDirectories(dir / "egahead.ck4"));  // a directory never matches
    EXPECT_EQ(FindFileNoCase(dir.path(), "MAPHEAD.CK4"), dir / "maphead.ck4");
    EXPECT_EQ(FindFileNoCase(dir.path() + "/", "EGADICT.CK4"), dir / "EgaDict.Ck4");
    // A trailing dot stands for an empty extension and matches a file that has none.
    EXPECT_EQ(FindFileNoCase(dir.path(), "GAMEMAPS."), dir / "GAMEMAPS");
    EXPECT_EQ(FindFileNoCase(dir.path(), "EGAHEAD.CK4"), "");
    EXPECT_EQ(FindPathNoCase(dir / "MAPHEAD.CK4"), dir / "maphead.ck4");
    EXPECT_EQ(FindPathNoCase(dir / "NOPE.CK4"), "");
    // Case changes cover Latin-1 letters, but 0xF7 and 0xD7 are the division and multiplication
    // signs and must stay as they are.
    EXPECT_EQ(UpperCase("ab\xe9\xf7"), "AB\xc9\xf7");
    EXPECT_EQ(LowerCase("AB\xc9\xd7"), "ab\xe9\xd7");
}

TEST(Pixmap, PixelsFillPaste) {
    EXPECT_FALSE(TPixmap::Create(0, 5, 4));
    EXPECT_FALSE(TPixmap::Create(5, 5, 2));
    // 65536 × 65536 × 4 bytes is 2^34, which would wrap in 32-bit arithmetic.
    EXPECT_FALSE(TPixmap::Create(1 << 16, 1 << 16, 4));
    auto p = TPixmap::Create(3, 2, 3);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Pitch(), 12);  // rows aligned to 4 bytes
    p->Fill(0x80112233);
    EXPECT_EQ(p->GetPixel(2, 1), 0xFF112233u);  // 24-bit reads back opaque
    auto q = TPixmap::Create(4, 4, 4);
    q->Fill(0);
    q->Paste(*p, 2, 3);  // clipped to 2 x 1
    EXPECT_EQ(q->GetPixel(3, 3), 0xFF112233u);
    EXPECT_EQ(q->GetPixel(1, 3), 0u);
    EXPECT_EQ(q->GetPixel(9, 9), 0u);
    // A write outside the pixmap must be ignored; there is no result to compare.
    q->SetPixel(-1, 0, 5);
}
