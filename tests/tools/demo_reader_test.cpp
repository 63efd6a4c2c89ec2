// The demo game read back through the graphics reader, as the shell sets it
// up: the layout file is confirmed by Init, and every tile, picture, sprite
// and font comes out as it was drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_art.h"
#include "demo_game.h"
#include "graphics/font.h"
#include "graphics/export_all.h"
#include "graphics/graphics.h"
#include "graphics/layout_detection.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

// Fixture that writes the demo game into a temporary directory before each test and loads its
// header, dictionary, archive and layout info. SetUp stops short of detecting the layout: each
// test calls Init itself, so it can start a log capture or drop info_ beforehand. reader_ holds
// nothing useful until Init has run.
class DemoReader : public ::testing::Test {
protected:
    // Each step needs the one before it: the files must exist before they are loaded, and bytes
    // must hold a value before it is dereferenced for the archive. A fatal failure here keeps the
    // test body from running on half-loaded members.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteDemoGame(dir_.path(), error)) << error;
        info_ = LoadGraphicsInfo(dir_ / "GFXINFOE.DMO").value();
        TOutcome<std::shared_ptr<const std::vector<uint8_t>>> bytes =
            ReadArchiveBytes(dir_ / "EGAGRAPH.DMO", "EGAGRAPH.DMO");
        ASSERT_TRUE(bytes) << bytes.error();
        archive_ =
            TGraphArchive(LoadEGAHead(dir_ / "EGAHEAD.DMO", 0), LoadHuffTree(dir_ / "EGADICT.DMO").value(), *bytes);
        ASSERT_TRUE(info_ && archive_.Complete());
    }

    // The layout detection from the layout file (when kept), as loading does.
    bool Init() {
        // reader_ is built whether or not the detected layout is usable, so a test has to check
        // the result before it trusts the reader. A null info_ is passed on as a null pointer and
        // leaves the detection with the archive alone.
        const TVideoKind& ega = VideoKindOf(TVideoLayout::EGA);
        TDetectedLayout d = DetectLayout(archive_, ega, info_.get(), {});
        reader_ = TGraphics(archive_, std::move(d.Layout), ega, ega.DefaultPalette());
        return d.Usable;
    }

    // Declared first, so it is destroyed after the members loaded from it.
    TTempDir dir_;
    TGraphicsInfoPtr info_;
    TGraphArchive archive_;
    TGraphics reader_;
};

// The index a drawn pixel must decode to: its colour, plus 16 where a masked
// image is transparent (the mask plane gives bit 4).
uint8_t ExpectedIndex(const TDemoImage& image, int x, int y) { return image.Transparent(x, y) ? 16 : image.At(x, y); }

// Compares image with the rectangle of bitmap at row `top`; returns the first mismatch.
std::string CompareImage(const TBitmap& bitmap, int top, const TDemoImage& image) {
    // The width must match exactly, but the bitmap may be taller, because a tileset stacks its
    // tiles in one column. An 8x8 tile at row 24 needs at least 32 rows. Leaving here also keeps
    // the loop below inside the pixels.
    if (bitmap.FWidth != image.Width || bitmap.FHeight < top + image.Height) return "size differs";
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            uint8_t got = bitmap.FPixels[static_cast<size_t>(top + y) * bitmap.FWidth + x];
            if (got != ExpectedIndex(image, x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got) +
                       ", drawn " + std::to_string(ExpectedIndex(image, x, y));
        }
    return "";
}

}  // namespace

// The capture has to exist before Init runs, since the log of the detection is itself compared
// with the expected file. The font start and count are written out as numbers; the other expected
// values come from DemoGfxLayout.
TEST_F(DemoReader, InitConfirmsTheLayoutFile) {
    TLogCapture log;
    EXPECT_TRUE(Init());
    const std::string body = log.Body();
    EXPECT_EQ(DiffWithExpectedFile(body, std::string(QUILLMAP_TEST_DIR) + "/expected/demo_init.log"), "");

    const TGfxLayout layout = DemoGfxLayout();
    EXPECT_EQ(reader_.Info()->Tile16Count, layout.Tile16Count);
    EXPECT_EQ(reader_.Info()->Tile16MStart, layout.Tile16MStart);
    EXPECT_EQ(reader_.Info()->ExternStart, layout.ExternStart);
    EXPECT_EQ(reader_.Info()->ExternCount, layout.ExternCount);
    EXPECT_EQ(reader_.Layout().FontStart, 3);
    EXPECT_EQ(reader_.Layout().FontCount, 3);
    EXPECT_EQ(reader_.Layout().Unmasked.Count, layout.PicCount);
    EXPECT_EQ(reader_.Layout().Unmasked.Start, layout.PicStart);
    EXPECT_EQ(reader_.Layout().Masked.Count, layout.PicMCount);
    EXPECT_EQ(reader_.Layout().Masked.Start, layout.PicMStart);
    EXPECT_EQ(reader_.Layout().Sprites.Count, layout.SpriteCount);
    EXPECT_EQ(reader_.Layout().Sprites.Start, layout.SpriteStart);
}

// Without the layout file the reader's own detection finds the same layout.
TEST_F(DemoReader, DetectionWithoutTheLayoutFileAgrees) {
    // Must come before Init, which hands info_ to the detection.
    info_ = nullptr;
    TLogCapture log;
    EXPECT_TRUE(Init());
    const TGfxLayout layout = DemoGfxLayout();
    EXPECT_EQ(reader_.Info()->Tile8Start, layout.Tile8Start);
    EXPECT_EQ(reader_.Info()->Tile8Count, layout.Tile8Count);
    EXPECT_EQ(reader_.Info()->Tile8MCount, layout.Tile8MCount);
    EXPECT_EQ(reader_.Info()->Tile16Start, layout.Tile16Start);
    EXPECT_EQ(reader_.Info()->Tile16Count, layout.Tile16Count);
    EXPECT_EQ(reader_.Info()->Tile16MCount, layout.Tile16MCount);
    EXPECT_EQ(reader_.Layout().Sprites.Count, layout.SpriteCount);
}

// Each tileset is one bitmap with its square tiles one below the other, so tile i starts at row i
// * size: tile 5 of a 16x16 set at row 80, and 36 such tiles give a height of 576.
TEST_F(DemoReader, TilesetsHoldTheDrawnTiles) {
    TLogCapture log;
    ASSERT_TRUE(Init());
    struct TCase {
        uint8_t kind;
        std::vector<TDemoImage> Tiles;
    };
    std::vector<TDemoImage> masked = DemoTiles16Masked();
    // The drawn tile 0 is wholly transparent, for which ExpectedIndex would ask for 16 at each
    // pixel. An unmasked image in its place makes it ask for the plain colour.
    masked[0] = TDemoImage(16, 16, false);  // the sparse chunk leaves tile 0 all pixel 0
    const TCase cases[] = {
        {Tile8, DemoTiles8()},
        {Tile8M, DemoTiles8Masked()},
        {Tile16, DemoTiles16()},
        {Tile16M, masked},
    };
    for (const TCase& c : cases) {
        TBitmapPtr set = TilesetBitmap(reader_, c.kind);
        // Fatal, because the set is dereferenced right below.
        ASSERT_TRUE(set) << int(c.kind);
        const int size = c.Tiles[0].Width;
        EXPECT_EQ(set->FHeight, size * static_cast<int>(c.Tiles.size()));
        for (size_t i = 0; i < c.Tiles.size(); ++i)
            EXPECT_EQ(CompareImage(*set, static_cast<int>(i) * size, c.Tiles[i]), "")
                << "kind " << int(c.kind) << " tile " << i;
    }
}

TEST_F(DemoReader, PicturesAndSpritesHoldTheDrawnImages) {
    TLogCapture log;
    ASSERT_TRUE(Init());
    struct TCase {
        const char* What;
        std::vector<TDemoImage> Images;
        // The three bitmap getters share this signature, so one loop can serve all the kinds.
        TBitmapPtr (*get)(const TGraphics&, int32_t);
    };
    const TCase cases[] = {
        {"picture", DemoPictures(), &UnmaskedBitmap},
        {"masked picture", DemoMaskedPictures(), &MaskedBitmap},
        {"sprite", DemoSprites(), &SpriteBitmap},
    };
    for (const TCase& c : cases) {
        for (size_t i = 0; i < c.Images.size(); ++i) {
            TBitmapPtr b = c.get(reader_, static_cast<int32_t>(i));
            ASSERT_TRUE(b) << c.What << " " << i;
            EXPECT_EQ(b->FHeight, c.Images[i].Height);
            EXPECT_EQ(CompareImage(*b, 0, c.Images[i]), "") << c.What << " " << i;
        }
        // The first index past the last image must give no bitmap; this also shows that the reader
        // found no more images than were drawn.
        EXPECT_FALSE(c.get(reader_, static_cast<int32_t>(c.Images.size()))) << c.What;
    }
    // The figure's table origin lifts it 8 pixels; the others sit at their cell's corner.
    EXPECT_EQ(static_cast<int16_t>(reader_.Layout().Sprites.Entries[0].YOff), -8 * 16);
    // The origin counts 16 units to a pixel, so the figure's 8 pixels are -128. The cast above
    // reads the low 16 bits as signed: 0xFF80 is -128, not 65408.
    EXPECT_EQ(reader_.Layout().Sprites.Entries[1].YOff, 0);
}

TEST_F(DemoReader, FontsAreOneBitGlyphs) {
    TLogCapture log;
    ASSERT_TRUE(Init());
    // One height per font in the order DemoFonts builds them; the loop runs to the reader's
    // FontCount, so the list needs an entry for each font.
    const uint16_t heights[] = {8, 16, 10};
    for (int i = 0; i < reader_.Layout().FontCount; ++i) {
        auto chunk = std::make_shared<TMemoryStream>();
        chunk->FBuffer = reader_.Archive().ChunkPrefix(reader_.Layout().FontStart + i);
        chunk->FSize = static_cast<int32_t>(chunk->FBuffer.size());
        TTxGAFont font;
        (void)font.LoadHeader(TSource(chunk.get()));
        EXPECT_EQ(font.GraphType, GlyphEGA) << "font " << i;
        EXPECT_EQ(font.Height, heights[i]) << "font " << i;
        EXPECT_GT(font.Widths['A'], 0) << "font " << i;
        // DemoFonts draws only characters 32 to 126, so code 200 must have kept a width of 0.
        EXPECT_EQ(font.Widths[200], 0) << "font " << i;
    }
}

// Every kind of export file has something to write, and the 16x16 tile
// counts are whole rows of 18, so no warning is shown.
TEST_F(DemoReader, ExportAllWritesEveryKindOfFile) {
    TLogCapture log;
    ASSERT_TRUE(Init());
    auto dialogs = std::make_shared<TRecordingDialogs>();
    SetDialogService(dialogs);
    TTempDir out;
    // EXPECT and not ASSERT: a failed export must still reach the reset of the dialog service
    // below, or the recorder would stay installed for later tests.
    EXPECT_TRUE(ExportAllGraphics(reader_, out.path()));
    SetDialogService(nullptr);
    EXPECT_TRUE(dialogs->Shown.empty());

    auto listed = ListDirectory(out.path());
    ASSERT_TRUE(listed);
    std::vector<std::string> names = *listed;
    // A directory listing has no promised order. The expected names are in byte order, which puts
    // TILE16.PNG before TILE16M.PNG ('.' sorts before 'M') and both before TILE8.PNG.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {
        "CHUNK 90.TXT", "CHUNK 91.BIN",   "FONT 0.BIN",     "FONT 0.PNG",     "FONT 1.BIN",   "FONT 1.PNG",
        "FONT 2.BIN",   "FONT 2.PNG",     "MASKED 0.PNG",   "MASKED 1.PNG",   "SPRITE 0.PNG", "SPRITE 1.PNG",
        "SPRITE 2.PNG", "SPRITE 3.PNG",   "SPRITE 4.PNG",   "TILE16.PNG",     "TILE16M.PNG",  "TILE8.PNG",
        "TILE8M.PNG",   "UNMASKED 0.PNG", "UNMASKED 1.PNG", "UNMASKED 2.PNG",
    };
    EXPECT_EQ(names, expected);
    // Only the first 18 characters, the length of the title, are compared; the rest of the text is
    // left open.
    EXPECT_EQ(ReadFileText(out / "CHUNK 90.TXT").substr(0, 18), "QUILLMAP DEMO GAME");
}
