// The level images of every real game, written band by band by the levels
// command, are the files the whole-image path writes: the five layers built
// whole (BuildLevelLayers), layers 1 and 4 laid over layer 0 for the
// composed picture (F3), and with --markers the objects' layer (without the
// digits of values nobody knows) before layer 4; their rows compressed by
// zlib's one-shot compress, byte for byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <sstream>

#include "cli/batch_run.h"
#include "export_run.h"
#include "names/level_names.h"
#include "platform/fs.h"
#include "scene/cell_shows.h"
#include "scene/layer_paste.h"
#include "scene/level_layers.h"
#include "scene/level_scene.h"
#include "streams/byte_reader.h"
#include "test_support.h"

namespace {

// The file the one-shot path writes for a whole picture: the streamed
// file's chunks before the image data (the same code writes them), then one
// IDAT of compress's output and IEND. Empty when the file has no IDAT or a
// chunk before it runs past the file's end (the file is then no PNG of the
// writer's, and the comparison fails without reading past it).
std::vector<uint8_t> OneShotFile(const std::vector<uint8_t>& streamed, const TBitmap& picture) {
    size_t at = 8;
    while (at + 12 <= streamed.size()) {
        TByteReader r(streamed, at);
        const uint32_t length = r.u32be();
        if (length > streamed.size() - at - 12) return {};
        if (std::string(streamed.begin() + at + 4, streamed.begin() + at + 8) == "IDAT") break;
        at += 12 + length;
    }
    if (at + 12 > streamed.size()) return {};
    const size_t w = static_cast<size_t>(picture.FWidth), h = static_cast<size_t>(picture.FHeight);
    std::vector<uint8_t> raw((w + 1) * h);
    for (size_t y = 0; y < h; ++y) std::copy_n(picture.FPixels.begin() + y * w, w, raw.begin() + y * (w + 1) + 1);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> idat(8 + packedSize);
    EXPECT_EQ(compress(idat.data() + 8, &packedSize, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    idat.resize(8 + packedSize);
    for (int i = 0; i < 4; ++i) idat[i] = static_cast<uint8_t>(packedSize >> (24 - 8 * i));
    std::copy_n("IDAT", 4, idat.begin() + 4);
    const uLong crc = crc32(0, idat.data() + 4, static_cast<uInt>(idat.size() - 4));
    std::vector<uint8_t> file(streamed.begin(), streamed.begin() + static_cast<std::ptrdiff_t>(at));
    file.insert(file.end(), idat.begin(), idat.end());
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
    const uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    file.insert(file.end(), iend, iend + 12);
    return file;
}

struct TRealGame {
    const char* Map;
    int Levels;
};

class LevelImages : public ::testing::TestWithParam<TRealGame> {};

TEST_P(LevelImages, BandsWriteTheFilesOfTheWholeImage) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d", "cat3d");
    const std::string Map = DataPath(GetParam().Map);
    TTempDir composed, marked, layered;
    ASSERT_EQ(Export({"levels", Map, composed.path()}).Status, 0);
    ASSERT_EQ(Export({"levels", Map, marked.path(), "--markers"}).Status, 0);
    ASSERT_EQ(Export({"levels", Map, layered.path(), "--layers"}).Status, 0);

    // The game as the command opened it, for the whole-image reference.
    TLogCapture log;
    TCommandLine line;
    std::ostringstream out, err;
    TExportOptions options;
    options.ConfigPath = ShippedConfigFile();
    options.EnterProgramDirectory = false;
    TBatchDialogs dialogs(err);
    TBatchRun run{line, out, err, options, dialogs, {}, {}, ""};
    ASSERT_TRUE(OpenGame(Map, run));
    ASSERT_TRUE(LoadSceneGraphics(run.Game, run.Graphics));
    const std::vector<TDecodedLevel> Levels = DecodeLevels(run).Levels;
    ASSERT_EQ(static_cast<int>(Levels.size()), GetParam().Levels);
    int layerFiles = 0;
    for (const TDecodedLevel& level : Levels) {
        SCOPED_TRACE(level.Number);
        TLevelLayers whole = BuildLevelLayers(run.Game, run.Graphics, level.Map.get());
        ASSERT_TRUE(whole.Layers[0]);
        for (int l = 0; l < 5; ++l) {
            const std::string path = layered / LevelPlaneFileName(level.Number, l);
            ASSERT_EQ(IsRegularFile(path), whole.Used[l]) << l;
            if (!whole.Used[l]) continue;
            const std::vector<uint8_t> streamed = ReadFileBytes(path);
            EXPECT_TRUE(streamed == OneShotFile(streamed, *whole.Layers[l])) << l;
            ++layerFiles;
        }
        TBitmapPtr markers = whole.Layers[2]->Clone();
        for (const TSceneObject& o : LevelObjects(*level.Map, run.Graphics))
            if (CellShows(run.Game, run.Graphics, TCellLayer::Objects, o.Value).What == TCellPicture::Number)
                for (int y = 0; y < 16; ++y)
                    std::fill_n(markers->FPixels.begin() + (16 * o.Y + y) * markers->FWidth + 16 * o.X, 16,
                                whole.Transparent);
        const struct {
            const TTempDir& Dir;
            std::vector<const TBitmap*> Over;
        } pictures[] = {{composed, {whole.Layers[1].get(), whole.Layers[4].get()}},
                        {marked, {whole.Layers[1].get(), markers.get(), whole.Layers[4].get()}}};
        for (const auto& p : pictures) {
            TBitmapPtr picture = whole.Layers[0]->Clone();
            for (const TBitmap* l : p.Over) LayOver(*picture, *l, whole.Transparent);
            const std::vector<uint8_t> streamed = ReadFileBytes(p.Dir / LevelFileName(level.Number));
            EXPECT_TRUE(streamed == OneShotFile(streamed, *picture)) << p.Dir.path();
        }
    }
    EXPECT_GT(layerFiles, GetParam().Levels);
}

// Keen 4 with its headers inside the executable and as files, Keen Dreams
// (Huffman-coded map file), Wolfenstein 3-D (256 colours, page-file
// sprites), Catacomb 3-D.
INSTANTIATE_TEST_SUITE_P(RealGames, LevelImages,
                         ::testing::Values(TRealGame{"keen4/GAMEMAPS.CK4", 20},
                                           TRealGame{"keen4-files/GAMEMAPS.CK4", 20},
                                           TRealGame{"kdreams/KDREAMS.MAP", 18}, TRealGame{"wolf3d/GAMEMAPS.WL1", 10},
                                           TRealGame{"cat3d/GAMEMAPS.C3D", 20}));

}  // namespace
