#include "image/png_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <png.h>

#include <random>

#include "image/png_reader.h"
#include "platform/fs.h"
#include "png_test_util.h"
#include "streams/byte_reader.h"
#include "scratch_disk.h"
#include "test_support.h"

namespace {

uint32_t BE32(const std::vector<uint8_t>& b, size_t at) {
    TByteReader r(b, at);
    return r.u32be();
}

// The chunks of a PNG file in order: type and data.
struct TChunk {
    std::string type;
    std::vector<uint8_t> data;
};
std::vector<TChunk> Chunks(const std::vector<uint8_t>& file) {
    std::vector<TChunk> out;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        uint32_t len = BE32(file, at);
        TChunk c{std::string(file.begin() + at + 4, file.begin() + at + 8),
                 std::vector<uint8_t>(file.begin() + at + 8, file.begin() + at + 8 + len)};
        out.push_back(c);
        at += 12 + len;
    }
    return out;
}

TBitmapPtr RandomBitmap(int w, int h, int colours, unsigned seed) {
    std::mt19937 rng(seed);
    auto table = std::make_shared<TColorTable>(colours);
    for (auto& c : *table) c = rng();
    auto b = CreateBitmap(w, h, table, 0);
    for (auto& p : b->FPixels) p = static_cast<uint8_t>(rng() % colours);
    return b;
}

// Decodes a file with libpng into RGBA, checking every CRC and the zlib
// stream on the way. Empty on any error.
std::vector<uint8_t> LibpngRGBA(const std::vector<uint8_t>& file, png_uint_32& w, png_uint_32& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    w = image.width;
    h = image.height;
    return rgba;
}

}  // namespace

TEST(PngWriter, FileLayout) {
    TTempDir dir;
    struct TCase {
        int w, h, Colours;
        bool Transparency;
    } cases[] = {{1, 1, 256, false}, {1, 1, 256, true}, {5, 3, 16, false}, {64, 64, 256, true}, {300, 7, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.Colours << (c.Transparency ? " tRNS" : ""));
        auto b = RandomBitmap(c.w, c.h, c.Colours, 1);
        const std::string path = dir / "out.png";
        EXPECT_TRUE(SaveBitmapPNG(b, path, c.Transparency));
        const auto file = ReadFileBytes(path);
        ASSERT_GE(file.size(), 8u);
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8), PngSignatureBytes());

        auto chunks = Chunks(file);
        std::vector<std::string> types;
        for (const auto& ch : chunks) types.push_back(ch.type);
        std::vector<std::string> want = {"IHDR", "PLTE", "IDAT", "IEND"};
        if (c.Transparency) want.insert(want.begin() + 2, "tRNS");
        ASSERT_EQ(types, want);

        EXPECT_EQ(chunks[0].data, IhdrData(c.w, c.h, 8, 3));
        EXPECT_EQ(chunks[1].data.size(), 3u * c.Colours);
        EXPECT_EQ(chunks[1].data[0], uint8_t((*b->FColorTable)[0] >> 16));
        if (c.Transparency) {
            ASSERT_EQ(chunks[2].data.size(), static_cast<size_t>(c.Colours));
            for (int i = 0; i < c.Colours; ++i) EXPECT_EQ(chunks[2].data[i], (*b->FColorTable)[i] >> 24);
        }
        // The image data: unfiltered rows, each opened by filter type 0.
        const auto& packed = chunks[types.size() - 2].data;
        std::vector<uint8_t> raw((c.w + 1) * c.h + 1);
        uLongf n = raw.size();
        ASSERT_EQ(uncompress(raw.data(), &n, packed.data(), packed.size()), Z_OK);
        ASSERT_EQ(n, static_cast<uLongf>((c.w + 1) * c.h));
        for (int y = 0; y < c.h; ++y) {
            EXPECT_EQ(raw[y * (c.w + 1)], 0);
            EXPECT_TRUE(std::equal(b->FPixels.begin() + y * c.w, b->FPixels.begin() + (y + 1) * c.w,
                                   raw.begin() + y * (c.w + 1) + 1));
        }
        // Compressed in one piece by libdeflate at zlib's default level: other
        // bytes than zlib's, about as few of them.
        const auto zlib = Deflate(std::vector<uint8_t>(raw.begin(), raw.begin() + n));
        EXPECT_LE(packed.size(), zlib.size() + zlib.size() / 50 + 16);

        const std::vector<uint8_t> iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        EXPECT_EQ(std::vector<uint8_t>(file.end() - 12, file.end()), iend);
        if (c.w == 1 && !c.Transparency) {
            EXPECT_EQ(file.size(), 8u + 25 + 780 + (12 + packed.size()) + 12);
        }
    }
}

TEST(PngWriter, IndependentDecoderAgreesAndReaderRoundTrips) {
    TTempDir dir;
    struct TCase {
        int w, h, Colours;
        bool Transparency;
    } cases[] = {{1, 1, 2, false}, {17, 9, 256, true}, {64, 64, 256, false}, {200, 3, 16, true}, {3, 150, 100, true}};
    unsigned seed = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // Random pixels do not compress: the zlib output is larger than W x H.
        auto b = RandomBitmap(c.w, c.h, c.Colours, seed++);
        const std::string path = dir / "round.png";
        ASSERT_TRUE(SaveBitmapPNG(b, path, c.Transparency));
        const auto file = ReadFileBytes(path);

        png_uint_32 w = 0, h = 0;
        auto rgba = LibpngRGBA(file, w, h);
        ASSERT_FALSE(rgba.empty());
        ASSERT_EQ(w, static_cast<png_uint_32>(c.w));
        ASSERT_EQ(h, static_cast<png_uint_32>(c.h));
        for (size_t i = 0; i < b->FPixels.size(); ++i) {
            uint32_t e = (*b->FColorTable)[b->FPixels[i]];
            uint8_t alpha = c.Transparency ? uint8_t(e >> 24) : 255;
            // libpng leaves the colour of fully transparent pixels undefined.
            if (alpha == 0) {
                ASSERT_EQ(rgba[4 * i + 3], 0) << i;
                continue;
            }
            const uint8_t want[4] = {uint8_t(e >> 16), uint8_t(e >> 8), uint8_t(e), alpha};
            if (alpha == 255) {
                ASSERT_TRUE(std::equal(want, want + 4, &rgba[4 * i])) << i;
            } else {
                ASSERT_EQ(rgba[4 * i + 3], alpha) << i;
            }
        }

        auto back = LoadBitmapURL(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->FPixels, b->FPixels);
        TColorTable want = *b->FColorTable;
        if (!c.Transparency) {
            for (auto& e : want) e |= 0xFF000000u;
        }
        EXPECT_EQ(*back->FColorTable, want);
    }
}

TEST(PngWriter, NothingWrittenWithoutBitmapOrDirectory) {
    TTempDir dir;
    EXPECT_TRUE(SaveBitmapPNG(nullptr, dir / "null.png", 0));
    EXPECT_EQ(GetPathType(dir / "null.png"), TPathType::None);
    // A file that cannot be written is a failure, with its file and reason.
    const TStatus written = SaveBitmapPNG(CreateBitmap(2, 2, nullptr, 0), dir / "missing/dir/x.png", 1);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), dir / "missing/dir/x.png" + ": No such file or directory");
    EXPECT_EQ(GetPathType(dir / "missing"), TPathType::None);
}

// A disk that fills up during the write leaves no truncated image and keeps
// an older file of the name as it was.
TEST(PngWriter, FailedWriteLeavesNoPartialFile) {
    TTempDir dir;
    auto bitmap = CreateBitmap(64, 64, nullptr, 3);
    ASSERT_TRUE(SaveBitmapPNG(bitmap, dir / "old.png", 0));
    const auto before = ReadFileBytes(dir / "old.png");
    TWriteFaultScope fault(
        [](const std::string&, TFileWriteStep step) { return step == TFileWriteStep::Close ? ENOSPC : 0; });
    EXPECT_FALSE(SaveBitmapPNG(CreateBitmap(32, 32, nullptr, 1), dir / "old.png", 0));
    EXPECT_FALSE(SaveBitmapPNG(bitmap, dir / "new.png", 0));
    EXPECT_EQ(ReadFileBytes(dir / "old.png"), before);
    EXPECT_EQ(GetPathType(dir / "new.png"), TPathType::None);
    EXPECT_TRUE(LeftoverTemporaries(dir.path()).empty());
}

TEST(PngWriter, StreamCRC32) {
    // Known values of the PNG checksum: the IEND type alone, and "123456789".
    struct TCase {
        std::string Bytes;
        uint32_t Crc;
    } cases[] = {{"IEND", 0xAE426082}, {"123456789", 0xCBF43926}, {"", 0}};
    for (const auto& c : cases) {
        auto s = MemoryOf(std::vector<uint8_t>(c.Bytes.begin(), c.Bytes.end()));
        EXPECT_EQ(StreamCRC32(s, static_cast<int64_t>(c.Bytes.size())), c.Crc) << c.Bytes;
    }
    // Over a run longer than one read block, read in place from a memory
    // stream and through Read from a growing one, from the start and from
    // the middle.
    std::vector<uint8_t> big(200000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31);
    auto fixed = MemoryOf(big);
    TDynamicMemoryStream grown;
    grown.Write(big.data(), static_cast<int64_t>(big.size()));
    for (TStream* st : {static_cast<TStream*>(&fixed), static_cast<TStream*>(&grown)}) {
        st->Seek(0);
        EXPECT_EQ(StreamCRC32(*st, 200000), crc32(0, big.data(), 200000));
        EXPECT_EQ(st->Pos(), 200000);
        st->Seek(1000);
        EXPECT_EQ(StreamCRC32(*st, 50000), crc32(0, big.data() + 1000, 50000));
    }
    // Past the end of a memory stream only the bytes there count.
    fixed.Seek(199990);
    EXPECT_EQ(StreamCRC32(fixed, 100), crc32(0, big.data() + 199990, 10));
}

// An indexed file with transparency carries the alpha of every entry of the
// colour table, even when all of them are opaque.
TEST(PngWriter, TransparencyListsEveryEntryEvenWhenAllOpaque) {
    TTempDir dir;
    auto table = std::make_shared<TColorTable>(TColorTable{0xFF000000u, 0xFF123456u, 0xFFFFFFFFu});
    auto b = CreateBitmap(3, 1, table, 0);
    b->FPixels = {0, 1, 2};
    ASSERT_TRUE(SaveBitmapPNG(b, dir / "opaque.png", 1));
    auto chunks = Chunks(ReadFileBytes(dir / "opaque.png"));
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[2].type, "tRNS");
    EXPECT_EQ(chunks[2].data, (std::vector<uint8_t>{255, 255, 255}));
}

// Screenshots: a 24-bit pixmap as an RGB file, a 32-bit one as RGBA, no
// colour table; libpng reads back the pixels.
TEST(PngWriter, PixmapsAsTrueColour) {
    TTempDir dir;
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00000000u};
    for (int bpp : {3, 4}) {
        SCOPED_TRACE(bpp);
        auto p = TPixmap::Create(2, 2, bpp);
        for (int i = 0; i < 4; ++i) p->SetPixel(i % 2, i / 2, colours[i]);
        const std::string path = dir / "frame.png";
        ASSERT_TRUE(SavePixmapPNG(*p, path));
        const auto file = ReadFileBytes(path);
        auto chunks = Chunks(file);
        std::vector<std::string> types;
        for (const auto& ch : chunks) types.push_back(ch.type);
        EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(chunks[0].data, IhdrData(2, 2, 8, bpp == 4 ? 6 : 2));
        // The rows unfiltered.
        std::vector<uint8_t> raw;
        for (int y = 0; y < 2; ++y) {
            raw.push_back(0);
            raw.insert(raw.end(), p->Row(y), p->Row(y) + 2 * bpp);
        }
        EXPECT_EQ(Inflate(chunks[1].data, raw.size()), raw);
        png_uint_32 w = 0, h = 0;
        auto rgba = LibpngRGBA(file, w, h);
        ASSERT_EQ(rgba.size(), 16u);
        for (int i = 0; i < 4; ++i) {
            const uint32_t c = colours[i];
            const uint8_t alpha = bpp == 4 ? uint8_t(c >> 24) : 255;
            EXPECT_EQ(rgba[4 * i + 3], alpha) << i;
            if (alpha != 0) {
                EXPECT_EQ(rgba[4 * i], uint8_t(c >> 16)) << i;
                EXPECT_EQ(rgba[4 * i + 1], uint8_t(c >> 8)) << i;
                EXPECT_EQ(rgba[4 * i + 2], uint8_t(c)) << i;
            }
        }
    }
    EXPECT_FALSE(SavePixmapPNG(*TPixmap::Create(2, 2, 4), dir / "missing/q.png"));
}

// Rows handed over in pieces of any size give zlib's one-shot bytes: a
// large image (its data outgrows the writer's buffer, so the IDAT length is
// patched in the file) and a small one (written in one piece at the end).
// The same bitmap written whole is the same file when it is large (zlib
// again) and the same pixels when it is small (compressed in one piece by
// libdeflate, whose bytes are its own).
TEST(PngWriter, RowsInPiecesGiveTheOneShotBytes) {
    TTempDir dir;
    for (const auto& [w, h] : {std::pair{1500, 700}, std::pair{40, 9}}) {
        SCOPED_TRACE(w);
        auto b = RandomBitmap(w, h, 256, 7);
        // Runs as well as noise, so that zlib finds matches across pieces.
        for (int y = 0; y < h; y += 3) std::fill_n(b->FPixels.begin() + y * w, w / 2, static_cast<uint8_t>(y));
        const std::string path = dir / "rows.png";
        {
            TAtomicFileWriter file(path);
            TPngLayout layout{static_cast<uint32_t>(w), static_cast<uint32_t>(h), 3, b->FColorTable.get(), true};
            TPngRowWriter png(file, layout);
            int y = 0;
            for (int piece : {1, 3, 17, 128}) {
                png.AddRows(b->FPixels.data() + y * w, static_cast<size_t>(w),
                            static_cast<uint32_t>(std::min(piece, h - y)));
                y += std::min(piece, h - y);
            }
            png.AddRows(b->FPixels.data() + y * w, static_cast<size_t>(w), static_cast<uint32_t>(h - y));
            ASSERT_TRUE(png.Finish());
            ASSERT_TRUE(file.Commit());
        }
        const auto file = ReadFileBytes(path);
        auto chunks = Chunks(file);
        ASSERT_EQ(chunks.size(), 5u);
        std::vector<uint8_t> raw;
        for (int y = 0; y < h; ++y) {
            raw.push_back(0);
            raw.insert(raw.end(), b->FPixels.begin() + y * w, b->FPixels.begin() + (y + 1) * w);
        }
        EXPECT_TRUE(chunks[3].data == Deflate(raw));
        png_uint_32 dw = 0, dh = 0;
        EXPECT_FALSE(LibpngRGBA(file, dw, dh).empty());
        ASSERT_TRUE(SaveBitmapPNGFile(*b, dir / "whole.png", true));
        const auto whole = ReadFileBytes(dir / "whole.png");
        if (raw.size() > (size_t{1} << 20)) {
            EXPECT_TRUE(whole == file);
        } else {
            EXPECT_FALSE(whole == file);
            auto wholeChunks = Chunks(whole);
            ASSERT_EQ(wholeChunks.size(), 5u);
            EXPECT_TRUE(Inflate(wholeChunks[3].data, raw.size()) == raw);
            for (size_t i : {0u, 1u, 2u, 4u}) EXPECT_TRUE(wholeChunks[i].data == chunks[i].data) << i;
        }
    }
}

// A writer given fewer rows than its height fails rather than leave a file
// whose image data ends early.
TEST(PngWriter, MissingRowsFail) {
    TTempDir dir;
    auto b = RandomBitmap(8, 8, 4, 3);
    TAtomicFileWriter file(dir / "short.png");
    TPngRowWriter png(file, {8, 8, 3, b->FColorTable.get(), false});
    png.AddRows(b->FPixels.data(), 8, 5);
    EXPECT_FALSE(png.Finish());
}
