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
        ByteReader r(streamed, at);
        const uint32_t length = r.u32be();
        if (length > streamed.size() - at - 12) return {};
        if (std::string(streamed.begin() + at + 4, streamed.begin() + at + 8) == "IDAT") break;
        at += 12 + length;
    }
    if (at + 12 > streamed.size()) return {};
    const size_t w = static_cast<size_t>(picture.fWidth), h = static_cast<size_t>(picture.fHeight);
    std::vector<uint8_t> raw((w + 1) * h);
    for (size_t y = 0; y < h; ++y)
        std::copy_n(picture.fPixels.begin() + y * w, w, raw.begin() + y * (w + 1) + 1);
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

struct RealGame {
    const char* map;
    int levels;
};

class LevelImages : public ::testing::TestWithParam<RealGame> {};

TEST_P(LevelImages, BandsWriteTheFilesOfTheWholeImage) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d", "cat3d");
    const std::string map = DataPath(GetParam().map);
    TempDir composed, marked, layered;
    ASSERT_EQ(Export({"levels", map, composed.path()}).status, 0);
    ASSERT_EQ(Export({"levels", map, marked.path(), "--markers"}).status, 0);
    ASSERT_EQ(Export({"levels", map, layered.path(), "--layers"}).status, 0);

    // The game as the command opened it, for the whole-image reference.
    LogCapture log;
    TCommandLine line;
    std::ostringstream out, err;
    TExportOptions options;
    options.ConfigPath = ShippedConfigFile();
    options.EnterProgramDirectory = false;
    BatchDialogs dialogs(err);
    TBatchRun run{line, out, err, options, dialogs, {}, {}, ""};
    ASSERT_TRUE(OpenGame(map, run));
    ASSERT_TRUE(LoadSceneGraphics(run.Game, run.Graphics));
    const std::vector<TDecodedLevel> levels = DecodeLevels(run).Levels;
    ASSERT_EQ(static_cast<int>(levels.size()), GetParam().levels);
    int layerFiles = 0;
    for (const TDecodedLevel& level : levels) {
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
            if (CellShows(run.Game, run.Graphics, CellLayer::Objects, o.Value).What == CellPicture::Number)
                for (int y = 0; y < 16; ++y)
                    std::fill_n(markers->fPixels.begin() + (16 * o.Y + y) * markers->fWidth + 16 * o.X, 16,
                                whole.Transparent);
        const struct {
            const TempDir& dir;
            std::vector<const TBitmap*> over;
        } pictures[] = {{composed, {whole.Layers[1].get(), whole.Layers[4].get()}},
                        {marked, {whole.Layers[1].get(), markers.get(), whole.Layers[4].get()}}};
        for (const auto& p : pictures) {
            TBitmapPtr picture = whole.Layers[0]->Clone();
            for (const TBitmap* l : p.over) LayOver(*picture, *l, whole.Transparent);
            const std::vector<uint8_t> streamed = ReadFileBytes(p.dir / LevelFileName(level.Number));
            EXPECT_TRUE(streamed == OneShotFile(streamed, *picture)) << p.dir.path();
        }
    }
    EXPECT_GT(layerFiles, GetParam().levels);
}

// Keen 4 with its headers inside the executable and as files, Keen Dreams
// (Huffman-coded map file), Wolfenstein 3-D (256 colours, page-file
// sprites), Catacomb 3-D.
INSTANTIATE_TEST_SUITE_P(RealGames, LevelImages,
                         ::testing::Values(RealGame{"keen4/GAMEMAPS.CK4", 20}, RealGame{"keen4-files/GAMEMAPS.CK4", 20},
                                           RealGame{"kdreams/KDREAMS.MAP", 18}, RealGame{"wolf3d/GAMEMAPS.WL1", 10},
                                           RealGame{"cat3d/GAMEMAPS.C3D", 20}));

}  // namespace
