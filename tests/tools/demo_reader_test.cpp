// The demo game read back through the graphics reader, as the shell sets it
// up: the layout file is confirmed by Init, and every tile, picture, sprite
// and font comes out as it was drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_art.h"
#include "demo_game.h"
#include "graphics/font.h"
#include "graphics/graph_reader.h"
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
        reader.info = LoadGraphicsInfo(dir / "GFXINFOE.DMO");
        reader.dict = LoadHuffTree(dir / "EGADICT.DMO").value();
        reader.head = LoadEGAHead(dir / "EGAHEAD.DMO", 0);
        reader.in = FileStream::Open(dir / "EGAGRAPH.DMO", OpenMode::Read);
        ASSERT_TRUE(reader.info && reader.dict && reader.head && reader.in);
    }

    TempDir dir;
    TEGAGraphReader reader;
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
    EXPECT_TRUE(reader.Init(0, 1, 2));
    const std::string body = log.Body();
    EXPECT_EQ(DiffWithExpectedFile(body, std::string(QUILLMAP_TEST_DIR) + "/expected/demo_init.log"), "");

    const GfxLayout layout = DemoGfxLayout();
    EXPECT_EQ(reader.info->Tile16Count, layout.Tile16Count);
    EXPECT_EQ(reader.info->Tile16MStart, layout.Tile16MStart);
    EXPECT_EQ(reader.info->ExternStart, layout.ExternStart);
    EXPECT_EQ(reader.info->ExternCount, layout.ExternCount);
    EXPECT_EQ(reader.FontStart, 3);
    EXPECT_EQ(reader.FontCount, 3);
    EXPECT_EQ(reader.UnmaskCount, layout.PicCount);
    EXPECT_EQ(reader.UnmaskStart, layout.PicStart);
    EXPECT_EQ(reader.MaskedCount, layout.PicMCount);
    EXPECT_EQ(reader.MaskedStart, layout.PicMStart);
    EXPECT_EQ(reader.SpriteCount, layout.SpriteCount);
    EXPECT_EQ(reader.SpriteStart, layout.SpriteStart);
}

// Without the layout file the reader's own detection finds the same layout.
TEST_F(DemoReader, DetectionWithoutTheLayoutFileAgrees) {
    reader.info = nullptr;
    LogCapture log;
    EXPECT_TRUE(reader.Init(0, 1, 2));
    const GfxLayout layout = DemoGfxLayout();
    EXPECT_EQ(reader.info->Tile8Start, layout.Tile8Start);
    EXPECT_EQ(reader.info->Tile8Count, layout.Tile8Count);
    EXPECT_EQ(reader.info->Tile8MCount, layout.Tile8MCount);
    EXPECT_EQ(reader.info->Tile16Start, layout.Tile16Start);
    EXPECT_EQ(reader.info->Tile16Count, layout.Tile16Count);
    EXPECT_EQ(reader.info->Tile16MCount, layout.Tile16MCount);
    EXPECT_EQ(reader.SpriteCount, layout.SpriteCount);
}

TEST_F(DemoReader, TilesetsHoldTheDrawnTiles) {
    LogCapture log;
    ASSERT_TRUE(reader.Init(0, 1, 2));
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
        TBitmapPtr set = reader.GetTilesetBitmap(c.kind);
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
    ASSERT_TRUE(reader.Init(0, 1, 2));
    struct Case {
        const char* what;
        std::vector<DemoImage> images;
        TBitmapPtr (TEGAGraphReader::*get)(int32_t);
    };
    const Case cases[] = {
        {"picture", DemoPictures(), &TEGAGraphReader::GetUnMaskedBitmap},
        {"masked picture", DemoMaskedPictures(), &TEGAGraphReader::GetMaskedBitmap},
        {"sprite", DemoSprites(), &TEGAGraphReader::GetSpriteBitmap},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.images.size(); ++i) {
            TBitmapPtr b = (reader.*c.get)(static_cast<int32_t>(i));
            ASSERT_TRUE(b) << c.what << " " << i;
            EXPECT_EQ(b->fHeight, c.images[i].Height);
            EXPECT_EQ(CompareImage(*b, 0, c.images[i]), "") << c.what << " " << i;
        }
        EXPECT_FALSE((reader.*c.get)(static_cast<int32_t>(c.images.size()))) << c.what;
    }
    // The figure's table origin lifts it 8 pixels; the others sit at their cell's corner.
    EXPECT_EQ(static_cast<int16_t>(reader.SpriteInfo[0].YOff), -8 * 16);
    EXPECT_EQ(reader.SpriteInfo[1].YOff, 0);
}

TEST_F(DemoReader, FontsAreOneBitGlyphs) {
    LogCapture log;
    ASSERT_TRUE(reader.Init(0, 1, 2));
    const uint16_t heights[] = {8, 16, 10};
    for (int i = 0; i < reader.FontCount; ++i) {
        auto chunk = std::make_shared<TDynamicMemoryStream>();
        reader.ReadNormalChunk(Source(chunk.get()), reader.FontStart + i);
        chunk->Seek(0);
        TxGAFont font;
        font.LoadHeader(Source(chunk.get()));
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
    ASSERT_TRUE(reader.Init(0, 1, 2));
    auto dialogs = std::make_shared<RecordingDialogs>();
    SetDialogService(dialogs);
    TempDir out;
    EXPECT_TRUE(reader.ExportAll(out.path()));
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
