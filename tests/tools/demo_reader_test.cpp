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

class DemoReader : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteDemoGame(dir.path(), error)) << error;
        info = LoadGraphicsInfo(dir / "GFXINFOE.DMO").value();
        Outcome<std::shared_ptr<const std::vector<uint8_t>>> bytes =
            ReadArchiveBytes(dir / "EGAGRAPH.DMO", "EGAGRAPH.DMO");
        ASSERT_TRUE(bytes) << bytes.error();
        archive = TGraphArchive(LoadEGAHead(dir / "EGAHEAD.DMO", 0), LoadHuffTree(dir / "EGADICT.DMO").value(), *bytes);
        ASSERT_TRUE(info && archive.Complete());
    }

    // The layout detection from the layout file (when kept), as loading does.
    bool Init() {
        const TVideoKind& ega = VideoKindOf(VideoLayout::EGA);
        TDetectedLayout d = DetectLayout(archive, ega, info.get(), {});
        reader = TGraphics(archive, std::move(d.layout), ega, ega.defaultPalette());
        return d.usable;
    }

    TempDir dir;
    TGraphicsInfoPtr info;
    TGraphArchive archive;
    TGraphics reader;
};

// The index a drawn pixel must decode to: its colour, plus 16 where a masked
// image is transparent (the mask plane gives bit 4).
uint8_t ExpectedIndex(const DemoImage& image, int x, int y) {
    return image.Transparent(x, y) ? 16 : image.At(x, y);
}

// Compares image with the rectangle of bitmap at row `top`; returns the first mismatch.
std::string CompareImage(const TBitmap& bitmap, int top, const DemoImage& image) {
    if (bitmap.fWidth != image.Width || bitmap.fHeight < top + image.Height) return "size differs";
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            uint8_t got = bitmap.fPixels[static_cast<size_t>(top + y) * bitmap.fWidth + x];
            if (got != ExpectedIndex(image, x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got) +
                       ", drawn " + std::to_string(ExpectedIndex(image, x, y));
        }
    return "";
}

}  // namespace

TEST_F(DemoReader, InitConfirmsTheLayoutFile) {
    LogCapture log;
    EXPECT_TRUE(Init());
    const std::string body = log.Body();
    EXPECT_EQ(DiffWithExpectedFile(body, std::string(QUILLMAP_TEST_DIR) + "/expected/demo_init.log"), "");

    const GfxLayout layout = DemoGfxLayout();
    EXPECT_EQ(reader.Info()->Tile16Count, layout.Tile16Count);
    EXPECT_EQ(reader.Info()->Tile16MStart, layout.Tile16MStart);
    EXPECT_EQ(reader.Info()->ExternStart, layout.ExternStart);
    EXPECT_EQ(reader.Info()->ExternCount, layout.ExternCount);
    EXPECT_EQ(reader.Layout().FontStart, 3);
    EXPECT_EQ(reader.Layout().FontCount, 3);
    EXPECT_EQ(reader.Layout().Unmasked.Count, layout.PicCount);
    EXPECT_EQ(reader.Layout().Unmasked.Start, layout.PicStart);
    EXPECT_EQ(reader.Layout().Masked.Count, layout.PicMCount);
    EXPECT_EQ(reader.Layout().Masked.Start, layout.PicMStart);
    EXPECT_EQ(reader.Layout().Sprites.Count, layout.SpriteCount);
    EXPECT_EQ(reader.Layout().Sprites.Start, layout.SpriteStart);
}

// Without the layout file the reader's own detection finds the same layout.
TEST_F(DemoReader, DetectionWithoutTheLayoutFileAgrees) {
    info = nullptr;
    LogCapture log;
    EXPECT_TRUE(Init());
    const GfxLayout layout = DemoGfxLayout();
    EXPECT_EQ(reader.Info()->Tile8Start, layout.Tile8Start);
    EXPECT_EQ(reader.Info()->Tile8Count, layout.Tile8Count);
    EXPECT_EQ(reader.Info()->Tile8MCount, layout.Tile8MCount);
    EXPECT_EQ(reader.Info()->Tile16Start, layout.Tile16Start);
    EXPECT_EQ(reader.Info()->Tile16Count, layout.Tile16Count);
    EXPECT_EQ(reader.Info()->Tile16MCount, layout.Tile16MCount);
    EXPECT_EQ(reader.Layout().Sprites.Count, layout.SpriteCount);
}

TEST_F(DemoReader, TilesetsHoldTheDrawnTiles) {
    LogCapture log;
    ASSERT_TRUE(Init());
    struct Case {
        uint8_t kind;
        std::vector<DemoImage> tiles;
    };
    std::vector<DemoImage> masked = DemoTiles16Masked();
    masked[0] = DemoImage(16, 16, false);  // the sparse chunk leaves tile 0 all pixel 0
    const Case cases[] = {
        {Tile8, DemoTiles8()},
        {Tile8M, DemoTiles8Masked()},
        {Tile16, DemoTiles16()},
        {Tile16M, masked},
    };
    for (const Case& c : cases) {
        TBitmapPtr set = TilesetBitmap(reader, c.kind);
        ASSERT_TRUE(set) << int(c.kind);
        const int size = c.tiles[0].Width;
        EXPECT_EQ(set->fHeight, size * static_cast<int>(c.tiles.size()));
        for (size_t i = 0; i < c.tiles.size(); ++i)
            EXPECT_EQ(CompareImage(*set, static_cast<int>(i) * size, c.tiles[i]), "")
                << "kind " << int(c.kind) << " tile " << i;
    }
}

TEST_F(DemoReader, PicturesAndSpritesHoldTheDrawnImages) {
    LogCapture log;
    ASSERT_TRUE(Init());
    struct Case {
        const char* what;
        std::vector<DemoImage> images;
        TBitmapPtr (*get)(const TGraphics&, int32_t);
    };
    const Case cases[] = {
        {"picture", DemoPictures(), &UnmaskedBitmap},
        {"masked picture", DemoMaskedPictures(), &MaskedBitmap},
        {"sprite", DemoSprites(), &SpriteBitmap},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.images.size(); ++i) {
            TBitmapPtr b = c.get(reader, static_cast<int32_t>(i));
            ASSERT_TRUE(b) << c.what << " " << i;
            EXPECT_EQ(b->fHeight, c.images[i].Height);
            EXPECT_EQ(CompareImage(*b, 0, c.images[i]), "") << c.what << " " << i;
        }
        EXPECT_FALSE(c.get(reader, static_cast<int32_t>(c.images.size()))) << c.what;
    }
    // The figure's table origin lifts it 8 pixels; the others sit at their cell's corner.
    EXPECT_EQ(static_cast<int16_t>(reader.Layout().Sprites.Entries[0].YOff), -8 * 16);
    EXPECT_EQ(reader.Layout().Sprites.Entries[1].YOff, 0);
}

TEST_F(DemoReader, FontsAreOneBitGlyphs) {
    LogCapture log;
    ASSERT_TRUE(Init());
    const uint16_t heights[] = {8, 16, 10};
    for (int i = 0; i < reader.Layout().FontCount; ++i) {
        auto chunk = std::make_shared<TMemoryStream>();
        chunk->FBuffer = reader.Archive().ChunkPrefix(reader.Layout().FontStart + i);
        chunk->FSize = static_cast<int32_t>(chunk->FBuffer.size());
        TxGAFont font;
        (void)font.LoadHeader(Source(chunk.get()));
        EXPECT_EQ(font.GraphType, GlyphEGA) << "font " << i;
        EXPECT_EQ(font.Height, heights[i]) << "font " << i;
        EXPECT_GT(font.Widths['A'], 0) << "font " << i;
        EXPECT_EQ(font.Widths[200], 0) << "font " << i;
    }
}

// Every kind of export file has something to write, and the 16x16 tile
// counts are whole rows of 18, so no warning is shown.
TEST_F(DemoReader, ExportAllWritesEveryKindOfFile) {
    LogCapture log;
    ASSERT_TRUE(Init());
    auto dialogs = std::make_shared<RecordingDialogs>();
    SetDialogService(dialogs);
    TempDir out;
    EXPECT_TRUE(ExportAllGraphics(reader, out.path()));
    SetDialogService(nullptr);
    EXPECT_TRUE(dialogs->shown.empty());

    auto listed = ListDirectory(out.path());
    ASSERT_TRUE(listed);
    std::vector<std::string> names = *listed;
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {
        "CHUNK 90.TXT", "CHUNK 91.BIN", "FONT 0.BIN",   "FONT 0.PNG",   "FONT 1.BIN",  "FONT 1.PNG",
        "FONT 2.BIN",   "FONT 2.PNG",   "MASKED 0.PNG", "MASKED 1.PNG", "SPRITE 0.PNG", "SPRITE 1.PNG",
        "SPRITE 2.PNG", "SPRITE 3.PNG", "SPRITE 4.PNG", "TILE16.PNG",   "TILE16M.PNG", "TILE8.PNG",
        "TILE8M.PNG",   "UNMASKED 0.PNG", "UNMASKED 1.PNG", "UNMASKED 2.PNG",
    };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ReadFileText(out / "CHUNK 90.TXT").substr(0, 18), "QUILLMAP DEMO GAME");
}
