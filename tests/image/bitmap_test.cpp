/*
 * Checks the indexed-bitmap operations and the loader chain. The bitmap tests build small images
 * whose pixel values encode their position, run one operation and compare the indices with
 * hand-worked ones, along with who shares a colour table. The loader tests use a stub format to
 * follow a stream through the loaders and see whether it is left open. The last test replays
 * paste, tile rearranging and palette mapping on random data against slow per-pixel versions, so a
 * change to the quick code must still agree with those.
 */
#include "image/bitmap.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <stdexcept>

#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

// A w x h bitmap whose pixel (x, y) is f(x, y), over the given table.
template <class F>
TBitmapPtr MakeBitmap(int w, int h, F f, TColorTablePtr table = std::make_shared<TColorTable>(256, 0u)) {
    // The table pointer is handed on as it is, so a test that passes its own table can later check
    // identity. The default argument is evaluated at each call, so bitmaps made without a table
    // don't share one.
    auto b = CreateBitmap(w, h, table, 0);
    // Pixels are stored row by row. The cast keeps the low 8 bits, which is why later tests can
    // return a raw rng() value from f.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->FPixels[y * w + x] = static_cast<uint8_t>(f(x, y));
    return b;
}

// Widens y before multiplying, so the index is computed in size_t rather than int.
uint8_t At(const TBitmap& b, int x, int y) { return b.FPixels[static_cast<size_t>(y) * b.FWidth + x]; }

TColorTablePtr Table(std::initializer_list<uint32_t> entries) { return std::make_shared<TColorTable>(entries); }

}  // namespace

TEST(Bitmap, NewAndInit) {
    TBitmap b;
    EXPECT_EQ(b.FWidth, 0);
    EXPECT_EQ(b.FHeight, 0);
    ASSERT_TRUE(b.FColorTable);
    EXPECT_TRUE(b.FColorTable->empty());
    EXPECT_TRUE(b.FPixels.empty());
    EXPECT_FALSE(b.FNextFrame);

    b.Init(3, 2);
    EXPECT_EQ(b.FColorTable->size(), 256u);
    EXPECT_EQ(b.FPixels, std::vector<uint8_t>(6, 0));

    // The mask is sized with the pixels and starts at 0, the value that ToPixmap later turns into
    // transparent.
    TMaskedBitmap m;
    m.Init(4, 4);
    EXPECT_EQ(m.FMaskPixels, std::vector<uint8_t>(16, 0));

    // Sizes nobody can hold are refused as an empty bitmap, not allocated.
    for (auto [w, h] : {std::pair{-1, 5}, {5, -1}, {1 << 20, 1 << 20}}) {
        // 2^20 x 2^20 is 2^40 pixels, which would wrap to 0 in 32-bit arithmetic and look like a
        // harmless size. The width is checked too, because a width without pixels behind it would
        // send index calculations out of bounds.
        TBitmap big;
        big.Init(w, h);
        EXPECT_EQ(big.FWidth, 0);
        EXPECT_TRUE(big.FPixels.empty());
    }
}

// Ownership rule: CreateBitmap, ResizeBitmap and ApplyPalette keep the caller's table pointer,
// while Crop, Clone, MaskColor and PixmapToMaskedBitmap make their own copy.
TEST(Bitmap, ColourTableSharing) {
    auto table = Table({0xFF000000, 0xFFFFFFFF});
    auto created = CreateBitmap(4, 4, table, 1);
    auto resized = ResizeBitmap(created, 2, 2);
    // Starts on a different one-entry table, so it can only see the later edit if ApplyPalette
    // took over the pointer.
    auto applied = MakeBitmap(
        2, 2, [](int, int) { return 0; }, Table({0xFF000000}));
    applied->ApplyPalette(table);
    auto cropped = created->Crop(0, 0, 2, 2);
    auto cloned = created->Clone();
    auto masked = created->MaskColor(1);
    auto pixmap = TPixmap::Create(1, 1, 4);
    auto fromPixmap = PixmapToMaskedBitmap(*pixmap, *table);

    (*table)[1] = 0x00FFFFFF;  // made transparent afterwards
    // The edit comes after all the bitmaps exist: sharers read the new 0x00FFFFFF, copies still
    // hold 0xFFFFFFFF.
    for (const auto& shared : {created, resized, applied}) EXPECT_EQ((*shared->FColorTable)[1], 0x00FFFFFFu);
    for (const TBitmapPtr& copy : {cropped, cloned, TBitmapPtr(masked), TBitmapPtr(fromPixmap)})
        EXPECT_EQ((*copy->FColorTable)[1], 0xFFFFFFFFu);
}

TEST(Bitmap, CreateBitmap) {
    // An empty table is treated like a null one: the bitmap ends up with 256 zero entries, so
    // every possible index has a colour.
    auto b = CreateBitmap(64, 64, std::make_shared<TColorTable>(), 255);
    EXPECT_EQ(b->FPixels, std::vector<uint8_t>(64 * 64, 255));
    EXPECT_EQ(*b->FColorTable, TColorTable(256, 0));
    EXPECT_EQ(CreateBitmap(2, 2, nullptr, 0)->FColorTable->size(), 256u);
    EXPECT_EQ(CreateBitmap(-2, 2, nullptr, 0)->FPixels.size(), 0u);
}

// Source values are 10 * y + x + 1, so none is 0 and a 0 in the result can only mean "outside the
// source". The crop at (-1, -1) of 3 x 2 has a first row wholly outside, then columns -1, 0, 1 of
// row 0: 0, 1, 2.
TEST(Bitmap, Crop) {
    auto b = MakeBitmap(
        4, 3, [](int x, int y) { return 10 * y + x + 1; }, Table({1, 2, 3}));
    struct TCase {
        int x, y, w, h;
        std::vector<uint8_t> Want;
    } cases[] = {
        {1, 1, 2, 2, {12, 13, 22, 23}},       {-1, -1, 3, 2, {0, 0, 0, 0, 1, 2}},  // outside self stays 0
        {3, 2, 2, 2, {24, 0, 0, 0}},          {10, 10, 1, 1, {0}},
        {INT32_MAX, INT32_MIN, 2, 1, {0, 0}},  // coordinates whose sums overflow 32 bits
    };
    for (const auto& c : cases) {
        auto r = b->Crop(c.x, c.y, c.w, c.h);
        EXPECT_EQ(r->FWidth, c.w);
        EXPECT_EQ(r->FPixels, c.Want) << c.x << "," << c.y;
        EXPECT_EQ(*r->FColorTable, *b->FColorTable);
    }
    // Cropping drops the mask: the result is a plain bitmap even when the source is masked.
    TMaskedBitmap m;
    m.Init(2, 2);
    auto plain = m.Crop(0, 0, 2, 2);
    EXPECT_EQ(dynamic_cast<TMaskedBitmap*>(plain.get()), nullptr);
    EXPECT_EQ(b->Crop(0, 0, -1, 3)->FPixels.size(), 0u);
}

TEST(Bitmap, Paste) {
    // Source 3 x 3: 0..8; destination 4 x 4 of 200.
    auto src = MakeBitmap(3, 3, [](int x, int y) { return y * 3 + x; });
    // Replaces the 4 in the centre, so that limits 255 and 256 give different results.
    src->FPixels[4] = 255;
    struct TCase {
        const char* What;
        int Sx, Sy, w, h, Dx, Dy;
        // A source pixel is copied only if its value is below Limit. The type is wider than a byte
        // so that 256 can mean "copy all". With limit 4, only 0, 1, 2 and 3 land; 255, 5, 6, 7 and
        // 8 leave the 200s in place.
        uint16_t Limit;
        std::vector<uint8_t> Want;
    } cases[] = {
        {"all, limit 256", 0, 0, 3, 3, 0, 0, 256, {0, 1, 2, 200, 3, 255, 5, 200, 6, 7, 8, 200, 200, 200, 200, 200}},
        {"limit 255 keeps the destination under 255",
         0,
         0,
         3,
         3,
         0,
         0,
         255,
         {0, 1, 2, 200, 3, 200, 5, 200, 6, 7, 8, 200, 200, 200, 200, 200}},
        {"limit 4", 0, 0, 3, 3, 1, 1, 4, {200, 200, 200, 200, 200, 0, 1, 2, 200, 3, 200, 200, 200, 200, 200, 200}},
        {"negative destination x copies the columns at 0 or more",
         0,
         0,
         3,
         1,
         -2,
         0,
         256,
         {2, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
        {"negative rows are skipped but counted",
         0,
         -1,
         1,
         3,
         0,
         0,
         256,
         {200, 200, 200, 200, 0, 200, 200, 200, 3, 200, 200, 200, 200, 200, 200, 200}},
        {"a source row past the bottom ends the paste",
         0,
         2,
         2,
         5,
         2,
         0,
         256,
         {200, 200, 6, 7, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
        {"clipped at the destination's right and bottom",
         0,
         0,
         3,
         3,
         3,
         3,
         256,
         {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 0}},
        {"overflowing arithmetic copies nothing", INT32_MAX, 0, INT32_MAX, 1, 0, 0, 256, std::vector<uint8_t>(16, 200)},
        {"huge counts of skipped rows", 0, INT32_MIN, 3, INT32_MAX, 0, 0, 256, std::vector<uint8_t>(16, 200)},
    };
    for (const auto& c : cases) {
        // A fresh destination for each case. 200 does not occur in the source, so any 200 left
        // over is an untouched pixel.
        auto dst = CreateBitmap(4, 4, nullptr, 200);
        dst->Paste(src, c.Sx, c.Sy, c.w, c.h, c.Dx, c.Dy, c.Limit);
        EXPECT_EQ(dst->FPixels, c.Want) << c.What;
    }
    auto dst = CreateBitmap(4, 4, nullptr, 200);
    dst->Paste(nullptr, 0, 0, 3, 3, 0, 0, 256);
    EXPECT_EQ(dst->FPixels, std::vector<uint8_t>(16, 200));
}

TEST(Bitmap, ToPixmap) {
    auto b = MakeBitmap(
        3, 2, [](int x, int) { return x; }, Table({0x00112233, 0x80445566}));
    // Index 2 has no entry: transparent black.
    auto rgba = b->ToPixmap(true);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->BytesPerPixel(), 4);
    EXPECT_EQ(rgba->GetPixel(0, 1), 0x00112233u);
    EXPECT_EQ(rgba->GetPixel(1, 0), 0x80445566u);
    EXPECT_EQ(rgba->GetPixel(2, 0), 0u);
    auto rgb = b->ToPixmap(false);
    EXPECT_EQ(rgb->BytesPerPixel(), 3);
    EXPECT_EQ(rgb->Pitch(), 12);                  // 9 bytes a row, aligned to 4
    EXPECT_EQ(rgb->GetPixel(0, 0), 0xFF112233u);  // alpha dropped: opaque
    EXPECT_EQ(rgb->GetPixel(2, 1), 0xFF000000u);

    // The mask is 0 where the index equals the given one and 1 elsewhere, so each row 0, 1, 2
    // gives 1, 0, 1.
    auto masked = b->MaskColor(1);
    EXPECT_EQ(masked->FMaskPixels, (std::vector<uint8_t>{1, 0, 1, 1, 0, 1}));
    // For a masked bitmap the flag makes no difference: alpha comes from the mask, not from the
    // table. Entry 0 has alpha 0 but mask 1, so it comes out as 0xFF112233; entry 1 has alpha 0x80
    // but mask 0, so it comes out as 0x00445566.
    for (bool flag : {false, true}) {
        auto pm = masked->ToPixmap(flag);
        EXPECT_EQ(pm->BytesPerPixel(), 4);
        EXPECT_EQ(pm->GetPixel(0, 0), 0xFF112233u);
        EXPECT_EQ(pm->GetPixel(1, 0), 0x00445566u);
    }
    // A bitmap without pixels gives null rather than an empty pixmap, so callers have to check the
    // result.
    EXPECT_EQ(TBitmap().ToPixmap(true), nullptr);

    auto image = b->ToImage(true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Frames(), 1);
    EXPECT_EQ(image->CellWidth(), 3);
    EXPECT_EQ(image->Pixel(0, 1, 1), 0x80445566u);
    EXPECT_EQ(b->ToImage(false)->Pixel(0, 1, 1), 0xFF445566u);
    EXPECT_EQ(TBitmap().ToImage(true), nullptr);
}

TEST(Bitmap, ReduceColors) {
    auto table = std::make_shared<TColorTable>(20);
    std::iota(table->begin(), table->end(), 0x11000000u);
    auto b = MakeBitmap(
        2, 1, [](int x, int) { return x ? 0x1F : 0xF3; }, table);
    // Indices keep only their low four bits: 0xF3 becomes 0x03 and 0x1F becomes 0x0F. Pixels are
    // not matched by colour here.
    b->ReduceTo16Colors();
    EXPECT_EQ(b->FPixels, (std::vector<uint8_t>{0x03, 0x0F}));
    EXPECT_EQ(b->FColorTable->size(), 16u);
    EXPECT_EQ(table->size(), 20u);  // a table shared elsewhere keeps its entries
    // A table with fewer than 16 entries is filled up with zeros, so any four-bit index stays
    // within it.
    auto shortTable = CreateBitmap(1, 1, Table({5}), 0);
    shortTable->ReduceTo16Colors();
    EXPECT_EQ(*shortTable->FColorTable, TColorTable({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Each colour channel drops to six bits and is widened again by repeating its top two bits at
    // the bottom: 0x80 gives 32, then 128 + 2 = 0x82; 0x40 gives 0x41; 0x3F gives 0x3C; 0xFF
    // stays. Alpha is left alone, as 0x7F and 0x12 show.
    auto six = CreateBitmap(1, 1, Table({0x7FFF8040, 0x123F0000}), 0);
    six->ReduceTo6BitColors();
    EXPECT_EQ(*six->FColorTable, TColorTable({0x7FFF8241, 0x123C0000}));
}

TEST(Bitmap, CloneMasked) {
    TMaskedBitmap m;
    m.Init(2, 1);
    m.FPixels = {4, 5};
    m.FMaskPixels = {0, 9};
    // Set so that the test can tell that a clone does not carry the link to the next frame.
    m.FNextFrame = std::make_shared<TBitmap>();
    auto c = m.Clone();
    auto* mc = dynamic_cast<TMaskedBitmap*>(c.get());
    ASSERT_TRUE(mc);
    EXPECT_EQ(mc->FMaskPixels, m.FMaskPixels);
    EXPECT_EQ(mc->FPixels, m.FPixels);
    EXPECT_NE(mc->FColorTable, m.FColorTable);
    EXPECT_FALSE(mc->FNextFrame);
    // Cloning keeps the dynamic type in both directions: a plain bitmap does not gain a mask.
    EXPECT_EQ(dynamic_cast<TMaskedBitmap*>(TBitmap().Clone().get()), nullptr);
}

TEST(Bitmap, RearrangeTiles) {
    // Each 16 x 16 tile filled with its number, as a vertical strip.
    auto strip = [](int tiles) { return MakeBitmap(16, 16 * tiles, [](int, int y) { return y / 16; }); };
    auto b = strip(36);
    // Tiles are numbered left to right, then down, and keep that number in the new layout. 36
    // tiles at 18 a row make 18 * 16 = 288 wide and 2 * 16 = 32 high; tile 20 lands in column 2 of
    // row 1, where the loop samples (37, 23).
    b->RearrangeTiles(16, 16, 18);
    EXPECT_EQ(b->FWidth, 288);
    EXPECT_EQ(b->FHeight, 32);
    for (int t = 0; t < 36; ++t) EXPECT_EQ(At(*b, (t % 18) * 16 + 5, (t / 18) * 16 + 7), t);

    // 35 tiles cannot fill whole rows of 18, so the call leaves size and pixels as they were.
    auto odd = strip(35);
    auto before = odd->FPixels;
    odd->RearrangeTiles(16, 16, 18);
    EXPECT_EQ(odd->FWidth, 16);
    EXPECT_EQ(odd->FPixels, before);

    // The opposite direction, a sheet one tile high turned into a strip. A pixel holds 16 * tile +
    // row within the tile, so both a misplaced tile and a shifted row would show; tile 15 at row 2
    // must read 242.
    auto row = MakeBitmap(256, 16, [](int x, int y) { return x / 16 * 16 + y % 16; });
    row->RearrangeTiles(16, 16, 1);
    EXPECT_EQ(row->FWidth, 16);
    EXPECT_EQ(row->FHeight, 256);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(At(*row, 3, 16 * k + 2), k * 16 + 2);

    // Sizes callers never pass are refused without change.
    for (auto [tw, th, n] : {std::tuple{0, 16, 1}, {16, 0, 1}, {16, 16, 0}, {-16, -16, 1}, {16, 16, -1}}) {
        auto c = strip(2);
        c->RearrangeTiles(tw, th, n);
        EXPECT_EQ(c->FWidth, 16);
        EXPECT_EQ(c->FHeight, 32);
    }
}

TEST(Bitmap, ApplyPalette) {
    // Current entries: 0 transparent red, 1 opaque green, 2 opaque white, 3 exact copy target.
    auto b = MakeBitmap(
        4, 1, [](int x, int) { return x; }, Table({0x00FF0000, 0xFF00FF00, 0xFFFFFFFF, 0xFF123456}));
    auto target = Table({0xFF000000, 0xFF123456, 0x000000FF, 0xFF00F000, 0xFF123456, 0xFFFFFFFE});
    // Green has no exact match and goes to entry 3, 15 away in one channel; white goes to entry 5,
    // 1 away.
    b->ApplyPalette(target);
    // Transparent maps to the transparent entry whatever its colour; the exact
    // copy maps to the first of two copies.
    EXPECT_EQ(b->FPixels, (std::vector<uint8_t>{2, 3, 5, 1}));
    EXPECT_EQ(b->FColorTable, target);

    // With nothing to match, all indices become 0, yet the empty table is still adopted.
    auto empty = std::make_shared<TColorTable>();
    b->ApplyPalette(empty);
    EXPECT_EQ(b->FPixels, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(b->FColorTable, empty);

    auto big = std::make_shared<TColorTable>(300, 0xFF000000);
    auto c = MakeBitmap(
        2, 1, [](int x, int) { return x; }, Table({1, 2}));
    auto keep = c->FColorTable;
    c->ApplyPalette(big);  // more entries than a byte can index: refused
    c->ApplyPalette(nullptr);
    EXPECT_EQ(c->FColorTable, keep);
    EXPECT_EQ(c->FPixels, (std::vector<uint8_t>{0, 1}));
}

TEST(Bitmap, ResizeBitmap) {
    auto b = MakeBitmap(64, 64, [](int x, int y) { return (y * 64 + x) & 0xFF; });
    // Sampling takes the source pixel at x * old width / new width, rounded down. From 64 to 16
    // that is every fourth pixel; from 2 to 5 the columns are 0, 0, 0, 1, 1, hence 1, 1, 1, 2, 2
    // below.
    auto r = ResizeBitmap(b, 16, 16);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->FColorTable, b->FColorTable);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(At(*r, x, y), At(*b, 4 * x, 4 * y));
    auto up = ResizeBitmap(MakeBitmap(2, 1, [](int x, int) { return x + 1; }), 5, 2);
    EXPECT_EQ(up->FPixels, (std::vector<uint8_t>{1, 1, 1, 2, 2, 1, 1, 1, 2, 2}));
    EXPECT_EQ(ResizeBitmap(nullptr, 4, 4), nullptr);
    EXPECT_EQ(ResizeBitmap(b, 0, 4), nullptr);
    EXPECT_EQ(ResizeBitmap(b, 4, -1), nullptr);
    // An empty source is not an error, unlike a null one or a bad target size: the result has the
    // requested size, filled with 0.
    EXPECT_EQ(ResizeBitmap(std::make_shared<TBitmap>(), 2, 2)->FPixels, std::vector<uint8_t>(4, 0));
}

TEST(Bitmap, PixmapToMaskedBitmap) {
    auto pm = TPixmap::Create(4, 1, 4);
    pm->SetPixel(0, 0, 0xFF101010);
    pm->SetPixel(1, 0, 0x7F0000F0);  // alpha below 128: masked out
    pm->SetPixel(2, 0, 0x80FFFFFF);
    pm->SetPixel(3, 0, 0xFF000000);
    TColorTable table = {0xFF000000, 0x00101010, 0xFF101010, 0xFF0000FF, 0xFFFFFFFF};
    auto m = PixmapToMaskedBitmap(*pm, table);
    EXPECT_EQ(m->FWidth, 4);
    // A masked-out pixel still gets an index by colour: 0x0000F0 goes to entry 3, the nearest
    // blue. 0x101010 takes entry 1 although that entry's alpha is 0 and entry 2 matches in full.
    EXPECT_EQ(m->FPixels, (std::vector<uint8_t>{1, 3, 4, 0}));  // alpha ignored: first exact match
    EXPECT_EQ(m->FMaskPixels, (std::vector<uint8_t>{1, 0, 1, 1}));
    EXPECT_EQ(*m->FColorTable, table);
    auto none = PixmapToMaskedBitmap(*pm, {});
    EXPECT_EQ(none->FPixels, std::vector<uint8_t>(4, 0));
}

namespace {
// A loader that knows a two-byte format "B" + index, or raises on "X".
class TTestLoader : public TBitmapLoader {
public:
    TBitmapPtr LoadBitmap(TStream& s) override {
        // Counted before the read, so a call on an empty stream is counted even if reading fails.
        ++Calls;
        uint8_t tag = s.ReadU8();
        if (tag == 'X') throw std::runtime_error("bad");
        // Null means "not my format", which lets the search go on to another loader.
        if (tag != 'B') return nullptr;
        return CreateBitmap(1, 1, nullptr, s.ReadU8());
    }
    int Calls = 0;
};

TMemoryStream StreamOf(std::vector<uint8_t> bytes) {
    TMemoryStream s;
    s.FBuffer = bytes;
    s.FSize = static_cast<int32_t>(bytes.size());
    return s;
}
}  // namespace

TEST(BitmapLoader, LoadBitmapURLTriesLoadersAndClosesTheStream) {
    // Declaring the loaders is all it takes for LoadBitmapURL to consult them; they are passed to
    // nothing.
    TTestLoader first, second;
    auto good = StreamOf({'?', 'B', 7});
    // Skips the '?', so loading has to begin at the stream's current position rather than at its
    // start.
    good.Seek(1);
    auto b = LoadBitmapURL(TSource(good));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->FPixels[0], 7);
    EXPECT_EQ(good.Pos(), -1);  // closed although the caller opened it

    // Three ways to fail: an unknown tag, a loader that throws, and no data. In each the caller
    // gets null, not an exception, and the stream is closed all the same.
    for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{'Z', 0}, {'X'}, {}}) {
        auto s = StreamOf(bytes);
        int before = second.Calls;
        EXPECT_EQ(LoadBitmapURL(TSource(s)), nullptr);
        EXPECT_EQ(second.Calls, before + 1);  // every loader was tried from the start
        EXPECT_EQ(s.Pos(), -1);
    }
    EXPECT_EQ(LoadBitmapURL("/nonexistent/dir/file.png"), nullptr);

    auto pixStream = StreamOf({'B', 0});
    auto pm = PixmapConverter()->LoadPixmap(pixStream);
    ASSERT_TRUE(pm);
    EXPECT_TRUE(pm->HasAlpha());
    EXPECT_NE(pixStream.Pos(), -1);  // the drawing layer's stream stays open for its other loaders
    auto junk = StreamOf({'Q'});
    EXPECT_EQ(PixmapConverter()->LoadPixmap(junk), nullptr);
}

// The operations are written for speed (vector rows, pair tables, bands);
// these plain per-pixel forms of the same rules check them on random data.
namespace {

// Reference for Paste. Rows past either bottom end the loop, since later rows lie further down,
// while negative rows are skipped but still advance both positions. The sums are plain int, so
// this suits only the small coordinates used below.
void NaivePaste(TBitmap& d, const TBitmap& s, int sx, int sy, int w, int h, int dx, int dy, unsigned limit) {
    for (int r = 0; r < h; ++r) {
        int sr = sy + r, dr = dy + r;
        if (sr >= s.FHeight || dr >= d.FHeight) return;
        if (sr < 0 || dr < 0) continue;
        for (int c = 0; c < w; ++c) {
            int sc = sx + c, dc = dx + c;
            if (sc >= s.FWidth || dc >= d.FWidth) break;
            if (sc >= 0 && dc >= 0 && s.FPixels[sr * s.FWidth + sc] < limit)
                d.FPixels[dr * d.FWidth + dc] = s.FPixels[sr * s.FWidth + sc];
        }
    }
}

// Reference for RearrangeTiles; it expects tiles that divide the image evenly and a count
// divisible by n. In a 48 x 32 sheet of 16 x 16 tiles with n = 2, tile 3 is read from column 0 of
// row 1 (3 old columns) and written to column 1 of row 1.
std::vector<uint8_t> NaiveRearrange(const TBitmap& b, int tw, int th, int n) {
    const int oldCols = b.FWidth / tw, count = b.FWidth * b.FHeight / (tw * th);
    std::vector<uint8_t> out(b.FPixels.size());
    for (int t = 0; t < count; ++t)
        for (int r = 0; r < th; ++r)
            for (int c = 0; c < tw; ++c)
                out[((t / n) * th + r) * n * tw + (t % n) * tw + c] =
                    b.FPixels[((t / oldCols) * th + r) * b.FWidth + (t % oldCols) * tw + c];
    return out;
}

}  // namespace

TEST(Bitmap, FastPathsMatchPlainRules) {
    // The fixed seed makes a failure repeat on the next run. Adding or reordering rng() calls
    // changes the data of everything after them.
    std::mt19937 rng(5);
    // Paste: tile widths with their own code paths, and others, at random places.
    for (int w : {1, 5, 8, 16, 17, 64, 100}) {
        for (unsigned limit : {256u, 255u, 100u, 0u}) {
            // About a third of the pixels are forced to 255, so that limit 255 has plenty to hold
            // back.
            auto src = MakeBitmap(w, 20, [&](int, int) { return rng() % 3 ? rng() % 256 : 255; });
            auto fast = MakeBitmap(150, 40, [&](int, int) { return rng(); });
            auto slow = fast->Clone();
            // The pastes pile up on the same pair of bitmaps, so an early difference can still
            // show at the single comparison after the loop.
            for (int k = 0; k < 20; ++k) {
                // The ranges reach past the edges on purpose: dx runs from -10 to 159 on a width
                // of 150, and pw up to w + 3, more than the source has.
                int sx = int(rng() % 8) - 4, sy = int(rng() % 8) - 4, dx = int(rng() % 170) - 10,
                    dy = int(rng() % 50) - 10, pw = int(rng() % (w + 4)), ph = int(rng() % 24);
                fast->Paste(src, sx, sy, pw, ph, dx, dy, static_cast<uint16_t>(limit));
                NaivePaste(*slow, *src, sx, sy, pw, ph, dx, dy, limit);
            }
            ASSERT_EQ(fast->FPixels, slow->FPixels) << "width " << w << " limit " << limit;
        }
    }
    // RearrangeTiles: strips, sheets and column counts with and without common factors.
    struct TRe {
        int w, h, Tw, Th, N;
    } re[] = {{16, 16 * 36, 16, 16, 18}, {48, 32, 16, 16, 2},     {40, 12, 8, 4, 3},
              {5 * 6, 7 * 4, 5, 7, 8},   {64 * 4, 64, 64, 64, 1}, {8 * 10, 8 * 3, 8, 8, 6}};
    for (const auto& c : re) {
        auto b = MakeBitmap(c.w, c.h, [&](int, int) { return rng(); });
        auto want = NaiveRearrange(*b, c.Tw, c.Th, c.N);
        b->RearrangeTiles(c.Tw, c.Th, c.N);
        ASSERT_EQ(b->FWidth, c.N * c.Tw);
        ASSERT_EQ(b->FPixels, want) << c.w << "x" << c.h << " tiles " << c.Tw << "x" << c.Th << " by " << c.N;
    }
    // ApplyPalette: small images and one large enough for the pair table.
    for (int pixels : {100, 1 << 19}) {
        auto from = std::make_shared<TColorTable>(256), to = std::make_shared<TColorTable>(200);
        for (auto& e : *from) e = rng() & 0xC0F0F0F0;  // coarse values, so that ties happen
        for (auto& e : *to) e = rng() & 0xC0F0F0F0;
        auto b = MakeBitmap(
            pixels, 1, [&](int, int) { return rng(); }, from);
        // Saved first, because ApplyPalette overwrites the indices that the check needs to look up
        // the old colours.
        auto before = b->FPixels;
        b->ApplyPalette(to);
        for (size_t i = 0; i < before.size(); ++i) {
            // The start value is above any possible distance: 255 * 1024 + 3 * 255 = 261885,
            // against 0x3FFFF = 262143. So some entry is always chosen.
            uint32_t c = (*from)[before[i]], bestD = 0x3FFFF;
            int best = 0;
            for (int j = 0; j < 200; ++j) {
                uint32_t t = (*to)[j], d = 0;
                for (int sh : {24, 16, 8, 0}) {
                    int diff = int((c >> sh) & 0xFF) - int((t >> sh) & 0xFF);
                    // One step of alpha costs 1024, more than the 765 that all three colour
                    // channels can add up to, so closeness in alpha decides before colour does.
                    d += uint32_t(std::abs(diff)) * (sh == 24 ? 1024 : 1);
                }
                // Strictly less, so the lowest index wins a tie; ApplyPalette has to break ties
                // the same way.
                if (d < bestD) bestD = d, best = j;
            }
            ASSERT_EQ(b->FPixels[i], best) << i;
        }
    }
}
