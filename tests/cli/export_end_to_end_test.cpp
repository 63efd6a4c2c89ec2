// quillmap-export on the real game sets and the demo game, checked against
// the viewer's own grab (F3, F2) and export (F4) of the same levels, the
// level decoder, an XML and a JSON parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/level_grab.h"
#include "app/startup.h"
#include "scene/cell_shows.h"
#include "app/viewer.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "config/ini.h"
#include "map_files.h"
#include "maps/level.h"
#include "maps/maphead.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/software_video.h"
#include "platform/video.h"
#include "image/png_import.h"
#include "scene/level_scene.h"
#include "scene/level_layers.h"
#include "streams/hex.h"
#include "cli/text_escape.h"
#include "tiled/xml_text.h"
#include "image/png_reader.h"
#include "child_process.h"
#include "ega_reference.h"
#include "export_run.h"
#include "libpng_reader.h"
#include "scratch_disk.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// What a user of the viewer answers: use the TileInfo found, cancel the
// TileInfo requester, and choose `dir` for the graphics export.
class TViewerUser : public TDialogService {
public:
    std::string Dir;
    void Notify(const std::string&, const std::string&, bool) override {}
    bool Confirm(const std::string&, const std::string& text, bool) override {
        return text.find("TileInfo") != std::string::npos;
    }
    std::string RequestFile(const std::string&, const std::string&, const std::string&, bool) override { return ""; }
    std::string RequestDir(const std::string&, const std::string&) override { return Dir; }
};

// The viewer after its start-up on a map file, in a software window with a
// virtual clock.
class TViewer {
public:
    explicit TViewer(const std::string& map) {
        SetDialogService(User);
        SetVideoDevice(Video);
        SetClockHooks([this] { return Now; }, [this](uint32_t ms) { Now += ms; });
        Video->Open(640, 480, 0, 0);
        Ok = RunStartup({"quillmap", map}, state, QUILLMAP_CONFIG_FILE) && BuildViewerImages(state);
    }
    ~TViewer() {
        SetClockHooks(nullptr, nullptr);
        SetVideoDevice(nullptr);
        SetDialogService(nullptr);
    }
    std::vector<int> Levels() const {
        std::vector<int> out;
        for (int n = 0; n < 100; ++n)
            if (state.Game.Maphead->LevelOffsets[n] != 0 && state.Game.Maphead->LevelOffsets[n] != -1) out.push_back(n);
        return out;
    }
    // F2 or F3 on every level, written into dir (the grab writes into the
    // current directory).
    void GrabAll(const std::string& dir, bool composed) {
        const fs::path cwd = fs::current_path();
        fs::current_path(dir);
        for (int n : Levels()) {
            state.LevelNumber = n;
            LoadLevel(state);
            GrabLevel(state, composed);
        }
        fs::current_path(cwd);
    }

    TLogCapture Log;
    std::shared_ptr<TViewerUser> User = std::make_shared<TViewerUser>();
    std::shared_ptr<TSoftwareVideo> Video = std::make_shared<TSoftwareVideo>();
    uint32_t Now = 0;
    TViewerState state;
    bool Ok = false;
};

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Same file names and bytes in both directories.
void ExpectSameFiles(const std::string& expected, const std::string& actual) {
    const auto names = Names(expected);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(Names(actual), names);
    for (const auto& name : names)
        EXPECT_TRUE(ReadFileBytes(expected + "/" + name) == ReadFileBytes(actual + "/" + name)) << name;
}

int Python(const std::string& script, const std::string& args, const std::string& output) {
    const std::string command =
        "python3 '" + std::string(QUILLMAP_TEST_DIR) + "/" + script + "' " + args + " > '" + output + "' 2>&1";
    return std::system(command.c_str());
}

struct TGame {
    const char* name;
    std::string Map;
};

std::string DemoMap() {
#ifdef QUILLMAP_DEMO_DIR
    return std::string(QUILLMAP_DEMO_DIR) + "/GAMEMAPS.DMO";
#else
    return "";
#endif
}

class ExportOnGame : public ::testing::TestWithParam<TGame> {};

// The batch tool's level pictures are what the viewer's window shows at
// scale 1 from the top-left corner: "Level n.png" with --markers the screen
// with the overlay hidden (with the digits of values nobody knows: their
// cells are not compared), "Level n Plane 0.png" the background alone. The
// picture's transparent pixels are the window's purple. Without --markers
// "Level n.png" is the viewer's own F3 file.
TEST_P(ExportOnGame, LevelImagesAreTheViewersScreen) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    TTempDir plain, composed, layers, grabbed;
    for (const auto& [dir, flag] :
         {std::pair{&plain, ""}, std::pair{&composed, "--markers"}, std::pair{&layers, "--layers"}}) {
        std::vector<std::string> args{"levels", GetParam().Map, dir->path()};
        if (*flag) args.push_back(flag);
        const TExportRun run = Export(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
    }
    TViewer viewer(GetParam().Map);
    ASSERT_TRUE(viewer.Ok);
    viewer.GrabAll(grabbed.path(), true);
    ExpectSameFiles(plain.path(), grabbed.path());
    TViewerState& state = viewer.state;
    for (int n : viewer.Levels()) {
        state.LevelNumber = n;
        LoadLevel(state);
        ASSERT_TRUE(state.CurrentLevel) << n;
        struct TPicture {
            std::string File;
            std::array<bool, 4> Hidden;
            int ObjectMode;
        };
        const TPicture pictures[] = {{composed / LevelFileName(n), {false, false, false, true}, 0},
                                     {layers / LevelPlaneFileName(n, 0), {false, true, true, true}, 1}};
        for (const TPicture& p : pictures) {
            SCOPED_TRACE(p.File);
            TBitmapPtr picture = LoadBitmapURL(TSource(p.File));
            ASSERT_TRUE(picture);
            ASSERT_EQ(picture->FWidth, 16 * state.CurrentLevel->Width);
            ASSERT_EQ(picture->FHeight, 16 * state.CurrentLevel->Height);
            state.HiddenLayers = p.Hidden;
            state.ObjectMode = p.ObjectMode;
            DrawViewerFrame(state);
            TPixmapPtr screen = viewer.Video->ReadPixels();
            ASSERT_TRUE(screen);
            // The whole cells of the view (past them, and under the status
            // line, the window shows the clear colour).
            const int width = std::min({screen->Width(), picture->FWidth, 16 * state.ViewTilesW});
            const int height = std::min({screen->Height(), picture->FHeight, 16 * state.ViewTilesH});
            std::set<std::pair<int, int>> unknown;
            if (!p.Hidden[2])
                for (const TSceneObject& o : LevelObjects(*state.CurrentLevel, state.Graphics))
                    if (CellShows(state.Game, state.Graphics, TCellLayer::Objects, o.Value).What ==
                        TCellPicture::Number)
                        unknown.insert({o.X, o.Y});
            int differ = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    if (unknown.count({x / 16, y / 16})) continue;
                    const uint32_t c =
                        picture->FColorTable->at(picture->FPixels[static_cast<size_t>(y) * picture->FWidth + x]);
                    const uint32_t expected = c >> 24 == 0 ? 0xFF800080u : c;
                    if (screen->GetPixel(x, y) != expected && differ++ == 0)
                        ADD_FAILURE() << "first difference at (" << x << ", " << y << "): screen 0x" << std::hex
                                      << screen->GetPixel(x, y) << ", picture 0x" << expected;
                }
            EXPECT_EQ(differ, 0);
        }
    }
}

// Keen 4's exported pictures are the game's own pixels: decoded here by the
// reference reader (tests/support/ega_reference.h) from the archive and the
// header and dictionary the data set keeps as files, and compared with the
// PNG files as libpng reads them. The chunks are the data set's layout
// (GFXINFOE.CK4): picture table 0, masked picture table 1, sprite table 2;
// pictures from 6, masked pictures from 121, sprites from 124, the 104 8x8
// tiles in chunk 521, the 1,296 16x16 tiles from 523.
void ExpectKeen4PicturesAreTheArchives(const std::string& dir) {
    const TEgaReferenceArchive archive = TEgaReferenceArchive::Load(
        DataPath("keen4-files/EGAGRAPH.CK4"), DataPath("keen4-files/EGAHEAD.CK4"), DataPath("keen4-files/EGADICT.CK4"));
    auto u16 = [](const std::vector<uint8_t>& b, size_t at) { return at + 1 < b.size() ? b[at] | b[at + 1] << 8 : 0; };
    // The pixels of `want` against the image at (x0, y0); the count that differ.
    auto differing = [](const TEgaReferencePicture& want, const TLibpngRgbaImage& image, int x0, int y0) {
        int differ = 0;
        for (int y = 0; y < want.Height; ++y)
            for (int x = 0; x < want.Width; ++x) {
                const size_t at = static_cast<size_t>(y) * want.Width + x;
                const uint32_t got = image.Argb[static_cast<size_t>(y0 + y) * image.Width + x0 + x];
                differ += want.Transparent[at] ? got >> 24 != 0 : got != kEgaReferenceColors[want.Colors[at]];
            }
        return differ;
    };
    auto picture = [&](const std::string& file, const TEgaReferencePicture& want) {
        SCOPED_TRACE(file);
        const std::optional<TLibpngRgbaImage> image = LibpngReadRgba(dir + "/" + file);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->Width, want.Width);
        ASSERT_EQ(image->Height, want.Height);
        EXPECT_EQ(differing(want, *image, 0, 0), 0);
    };
    struct TTable {
        int64_t TableChunk, FirstChunk;
        size_t EntryBytes;
        const char* Stem;
        bool Masked;
        std::vector<int> Numbers;
    };
    const TTable tables[] = {{0, 6, 4, "UNMASKED ", false, {0, 1, 57, 114}},
                             {1, 121, 4, "MASKED ", true, {0, 2}},
                             {2, 124, 18, "SPRITE ", true, {0, 100, 396}}};
    for (const TTable& t : tables) {
        // The table chunk's length word counts its bytes.
        const std::vector<uint8_t> entries = archive.Expand(t.TableChunk);
        for (int n : t.Numbers) {
            const size_t at = static_cast<size_t>(n) * t.EntryBytes;
            const int widthBytes = u16(entries, at), height = u16(entries, at + 2);
            ASSERT_GT(widthBytes * height, 0) << t.Stem << n;
            picture(t.Stem + std::to_string(n) + ".PNG",
                    EgaPlanesToPicture(archive.Expand(t.FirstChunk + n), widthBytes, height, t.Masked));
        }
    }

    // The 8x8 tiles: one chunk of 32 bytes a tile, one column in the sheet.
    const std::optional<TLibpngRgbaImage> tile8 = LibpngReadRgba(dir + "/TILE8.PNG");
    ASSERT_TRUE(tile8);
    ASSERT_EQ(tile8->Width, 8);
    ASSERT_EQ(tile8->Height, 104 * 8);
    const std::vector<uint8_t> tile8Bytes = archive.Expand(521, 104 * 32);
    int differ = 0;
    for (int i = 0; i < 104; ++i) {
        const std::vector<uint8_t> one(tile8Bytes.begin() + 32 * i, tile8Bytes.begin() + 32 * (i + 1));
        differ += differing(EgaPlanesToPicture(one, 1, 8, false), *tile8, 0, 8 * i);
    }
    EXPECT_EQ(differ, 0);

    // The 16x16 tiles: a chunk of 128 bytes each, 18 a row in the sheet;
    // tiles the game leaves out are not compared.
    const std::optional<TLibpngRgbaImage> tile16 = LibpngReadRgba(dir + "/TILE16.PNG");
    ASSERT_TRUE(tile16);
    ASSERT_EQ(tile16->Width, 18 * 16);
    ASSERT_EQ(tile16->Height, 1296 / 18 * 16);
    int compared = 0;
    differ = 0;
    for (int i = 0; i < 1296; ++i) {
        const std::vector<uint8_t> bytes = archive.Expand(523 + i, 128);
        if (bytes.empty()) continue;
        differ += differing(EgaPlanesToPicture(bytes, 2, 16, false), *tile16, 16 * (i % 18), 16 * (i / 18));
        ++compared;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(compared, 1000);
}

TEST_P(ExportOnGame, GraphicsAreTheViewersExport) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    TTempDir viewerDir, out;
    {
        TViewer viewer(GetParam().Map);
        ASSERT_TRUE(viewer.Ok);
        viewer.User->Dir = viewerDir.path();
        ExportGraphics(viewer.state);
    }
    // F4 also writes the audio command's files into audio/.
    TTempDir viewerAudio, audio;
    const bool hasAudio = std::filesystem::exists(viewerDir / "audio");
    if (hasAudio) std::filesystem::rename(viewerDir / "audio", viewerAudio / "audio");
    const TExportRun run = Export({"graphics", GetParam().Map, out.path()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    ExpectSameFiles(viewerDir.path(), out.path());
    if (hasAudio) {
        const TExportRun sound = Export({"audio", GetParam().Map, audio.path()});
        EXPECT_EQ(sound.Status, 0) << sound.Err;
        ExpectSameFiles(viewerAudio / "audio", audio.path());
    }
    const std::string Game = GetParam().name;
    if (Game == "keen4" || Game == "keen4files") ExpectKeen4PicturesAreTheArchives(out.path());
}

// The walls the batch tool exports are the page file's own pixels, read
// here straight from its bytes: a header of three 16-bit counts (pages,
// first sprite page, first sound page), 32-bit page offsets and 16-bit page
// lengths; a wall page holds 64 x 64 palette indices column by column.
TEST(ExportWolf3d, WallsAreThePageFilesOwnPixels) {
    QUILL_NEEDS_DATA("wolf3d");
    TTempDir out;
    const TExportRun run = Export({"graphics", DataPath("wolf3d/GAMEMAPS.WL1"), out.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<uint8_t> vswap = ReadFileBytes(DataPath("wolf3d/VSWAP.WL1"));
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(vswap.at(at) | vswap.at(at + 1) << 8); };
    auto u32 = [&](size_t at) { return uint32_t{u16(at)} | uint32_t{u16(at + 2)} << 16; };
    const uint16_t pages = u16(0), spriteStart = u16(2);
    int walls = 0;
    for (uint16_t page = 0; page < spriteStart; ++page) {
        const uint32_t offset = u32(6 + 4 * size_t{page});
        const uint16_t length = u16(6 + 4 * size_t{pages} + 2 * size_t{page});
        if (offset == 0 || length < 4096) continue;
        SCOPED_TRACE(page);
        TBitmapPtr wall = LoadBitmapURL(TSource(out / ("wall" + std::to_string(page) + ".png")));
        ASSERT_TRUE(wall);
        ASSERT_EQ(wall->FWidth, 64);
        ASSERT_EQ(wall->FHeight, 64);
        int differ = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                differ += wall->FPixels[static_cast<size_t>(64 * y + x)] != vswap.at(offset + 64 * x + y);
        EXPECT_EQ(differ, 0);
        ++walls;
    }
    EXPECT_GT(walls, 50);
}

TEST_P(ExportOnGame, JsonHoldsTheDecodedPlanes) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    TTempDir out;
    const TExportRun run = Export({"json", GetParam().Map, out.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    ASSERT_EQ(Python("json_planes.py", "'" + out.path() + "' '" + out.path() + "/planes.txt'", out / "python.txt"), 0)
        << ReadFileText(out / "python.txt");
    TViewer viewer(GetParam().Map);
    ASSERT_TRUE(viewer.Ok);
    std::string expected;
    for (int n : viewer.Levels()) {
        viewer.state.LevelNumber = n;
        viewer.state.CurrentLevel = nullptr;
        LoadLevel(viewer.state);
        const TLevel& m = *viewer.state.CurrentLevel;
        expected +=
            std::to_string(n) + " " + std::to_string(m.Width) + " " + std::to_string(m.Height) + " " + m.Name + "\n";
        for (const auto& plane : m.Planes) {
            for (size_t i = 0; i < plane.size(); ++i) expected += (i ? " " : "") + std::to_string(plane[i]);
            expected += "\n";
        }
    }
    EXPECT_TRUE(ReadFileText(out / "planes.txt") == expected);
}

TEST_P(ExportOnGame, TiledMapsParseAndReferToTheirTilesets) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    TTempDir out;
    const TExportRun run = Export({"tmx", GetParam().Map, out.path(), "--jobs", "3"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Python("check_tiled.py", "'" + out.path() + "'", out / "check.txt"), 0)
        << ReadFileText(out / "check.txt");
    EXPECT_TRUE(IsRegularFile(out / "unmasked.png"));
    EXPECT_TRUE(IsRegularFile(out / "masked.png"));
}

// Tiled itself draws each written map as the composed level picture with
// markers (levels --markers): tiles, sprites where the viewer draws them,
// the icons and labels of objects without a sprite; pixel for pixel,
// transparency included, wherever the picture does not show a tile value
// as its number.
TEST_P(ExportOnGame, TiledDrawsEachMapAsTheComposedPicture) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    if (std::system("command -v tmxrasterizer > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed";
    TTempDir maps, pictures, drawn;
    ASSERT_EQ(Export({"tmx", GetParam().Map, maps.path()}).Status, 0);
    ASSERT_EQ(Export({"levels", GetParam().Map, pictures.path(), "--markers"}).Status, 0);
    TViewer viewer(GetParam().Map);
    ASSERT_TRUE(viewer.Ok);
    for (int n : viewer.Levels()) {
        SCOPED_TRACE(n);
        const std::string stem = "Level " + std::to_string(n);
        const std::string command = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + drawn.path() +
                                    "' tmxrasterizer --no-smoothing '" + maps / (stem + ".tmx") + "' '" +
                                    drawn / (stem + ".png") + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const TOutcome<TImportedPng> tiledFile = LoadImportedPng(drawn / (stem + ".png"));
        ASSERT_TRUE(tiledFile) << tiledFile.error();
        const TOutcome<TImportedPng> pictureFile = LoadImportedPng(pictures / (stem + ".png"));
        ASSERT_TRUE(pictureFile) << pictureFile.error();
        const TImportedPng &tiled = *tiledFile, &picture = *pictureFile;
        ASSERT_EQ(tiled.Width, picture.Width);
        ASSERT_EQ(tiled.Height, picture.Height);
        // A tile value outside its tileset shows as its number in the
        // picture and as nothing in Tiled (the demo game has such values).
        viewer.state.LevelNumber = n;
        LoadLevel(viewer.state);
        const TLevel& Map = *viewer.state.CurrentLevel;
        const TSceneGraphics& g = viewer.state.Graphics;
        auto numbered = [&](size_t i) {
            const size_t cell = static_cast<size_t>(i / tiled.Width / 16) * Map.Width + (i % tiled.Width) / 16;
            const uint16_t b = Map.Planes[0][cell], f = Map.Planes[1][cell];
            return b >= g.UnmaskedCount || (f != 0 && f >= g.MaskedCount);
        };
        int differ = 0;
        for (size_t i = 0; i < static_cast<size_t>(tiled.Width) * tiled.Height; ++i) {
            if (numbered(i)) continue;
            const uint32_t a = tiled.ColourAt(i), b = picture.ColourAt(i);
            const bool clearA = (a >> 24) == 0, clearB = (b >> 24) == 0;
            if (clearA != clearB || (!clearA && (a & 0xFFFFFFu) != (b & 0xFFFFFFu))) {
                if (differ++ == 0)
                    ADD_FAILURE() << "first difference at " << i % tiled.Width << "," << i / tiled.Width << ": 0x"
                                  << std::hex << a << " against 0x" << b;
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

// Every object the table gives a drawable sprite is a tile object of that
// sprite in the Tiled maps; every object is in the JSON's list, with the
// sprite its table gives. In the known games every sprite given is drawn,
// and every value of every level (Keen 4, Keen Dreams, Wolfenstein 3-D) is
// named by the table and shown in Tiled: none is hidden.
TEST_P(ExportOnGame, TableObjectsAreTileObjectsAndJsonEntries) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    TTempDir maps, json;
    ASSERT_EQ(Export({"tmx", GetParam().Map, maps.path()}).Status, 0);
    ASSERT_EQ(Export({"json", GetParam().Map, json.path()}).Status, 0);
    TViewer viewer(GetParam().Map);
    ASSERT_TRUE(viewer.Ok);
    int withSprites = 0;
    for (int n : viewer.Levels()) {
        SCOPED_TRACE(n);
        viewer.state.LevelNumber = n;
        LoadLevel(viewer.state);
        const TObjectSpriteInfo& table = *viewer.state.Game.Sprites;
        int objects = 0, drawn = 0, given = 0, unknown = 0, hidden = 0;
        for (const TSceneObject& o : LevelObjects(*viewer.state.CurrentLevel, viewer.state.Graphics)) {
            ++objects;
            drawn += o.Sprite >= 0;
            given += o.Value <= table.MaxObject && table.SpriteNumbers[o.Value] >= 0;
            unknown += table.TypeOf(o.Value).empty();
            hidden += CellShows(viewer.state.Game, viewer.state.Graphics, TCellLayer::Objects, o.Value).What ==
                      TCellPicture::Number;
        }
        withSprites += drawn;
        auto count = [](const std::string& text, const std::string& what) {
            int k = 0;
            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++k;
            return k;
        };
        const std::string stem = "Level " + std::to_string(n);
        const std::string tmx = ReadFileText(maps / (stem + ".tmx"));
        EXPECT_EQ(count(tmx, "<property name=\"sprite\""), drawn);
        // Only a value nobody knows is unnamed, and hidden unless a sprite or
        // an icon shows it; the real games' levels hold none.
        EXPECT_EQ(count(tmx, " visible=\"0\">"), hidden);
        EXPECT_EQ(count(tmx, "name=\"Unknown value "), unknown);
        if (std::string(GetParam().name) != "demo") {
            EXPECT_EQ(unknown, 0);
        }
        const std::string doc = ReadFileText(json / (stem + ".json"));
        EXPECT_EQ(count(doc, "{\"x\":"), objects);
        EXPECT_EQ(count(doc, ",\"sprite\":null}"), objects - given);  // the table's sprite, drawable or not
        if (std::string(GetParam().name) != "demo") {
            EXPECT_EQ(given, drawn);
        }
    }
    if (std::string(GetParam().name) != "demo") {
        EXPECT_GT(withSprites, 700);
    }
}

TEST_P(ExportOnGame, InfoListsEveryLevelAsTextAndJson) {
    QUILL_NEEDS_DATA("keen4", "kdreams");
    const TExportRun text = Export({"info", GetParam().Map});
    ASSERT_EQ(text.Status, 0) << text.Err;
    TViewer viewer(GetParam().Map);
    for (int n : viewer.Levels()) EXPECT_NE(text.Out.find("\n  " + std::to_string(n) + ": \""), std::string::npos) << n;
    EXPECT_NE(text.Out.find("Tile16Count = "), std::string::npos);
    const std::string Game = GetParam().name;
    if (Game == "keen4" || Game == "keen4files") {
        EXPECT_EQ(text.Out.rfind("Game: Commander Keen 4 v1.4 (shareware)\n", 0), 0u) << text.Out;
    } else if (Game == "kdreams") {
        EXPECT_EQ(text.Out.rfind("Game: Keen Dreams\n", 0), 0u) << text.Out;
        // No GFXINFO: the table chunks are the ones the layout detection
        // found (the picture, masked picture and sprite tables lead the
        // archive).
        for (const char* line : {"PicInfo = 0\n", "PicMInfo = 1\n", "SpriteInfo = 2\n"})
            EXPECT_NE(text.Out.find(line), std::string::npos) << line << text.Out;
    }

    TTempDir dir;
    const TExportRun json = Export({"info", GetParam().Map, "--json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    WriteFileBytes(dir / "info.json", std::vector<uint8_t>(json.Out.begin(), json.Out.end()));
    const std::string script = "import json,sys; d=json.load(open(sys.argv[1])); print(len(d['levels']), d['kind'])";
    const std::string command =
        "python3 -c \"" + script + "\" '" + dir.path() + "/info.json' > '" + dir.path() + "/n.txt'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFileText(dir / "n.txt"),
              std::to_string(viewer.Levels().size()) + " " + KindInfo(viewer.state.Game.Kind).name + "\n");
}

std::vector<TGame> Games() {
    std::vector<TGame> games{{"keen4", DataPath("keen4/GAMEMAPS.CK4")},
                             {"keen4files", DataPath("keen4-files/GAMEMAPS.CK4")},
                             {"kdreams", DataPath("kdreams/KDREAMS.MAP")},
                             {"wolf3d", DataPath("wolf3d/GAMEMAPS.WL1")}};
    if (!DemoMap().empty()) games.push_back({"demo", DemoMap()});
    return games;
}

INSTANTIATE_TEST_SUITE_P(Games, ExportOnGame, ::testing::ValuesIn(Games()),
                         [](const auto& info) { return std::string(info.param.name); });

// Wolfenstein 3-D in Tiled: Tiled's own rendering of each map equals the
// composed level image with markers, and every non-zero plane-1 value (the things) is an
// object of the map carrying its number; the JSON names the layers.
TEST(ExportWolf3d, TiledShowsTheLevelImagesAndKeepsEveryThing) {
    QUILL_NEEDS_DATA("wolf3d");
    const std::string map = DataPath("wolf3d/GAMEMAPS.WL1");
    TTempDir maps, images;
    ASSERT_EQ(Export({"tmx", map, maps.path()}).Status, 0);
    ASSERT_EQ(Export({"levels", map, images.path(), "--markers"}).Status, 0);
    EXPECT_EQ(Python("compare_tiled.py", "'" + maps.path() + "' '" + images.path() + "'", images / "compare.txt"), 0)
        << ReadFileText(images / "compare.txt");
    TTempDir json;
    ASSERT_EQ(Export({"json", map, json.path()}).Status, 0);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        const std::string tmx = ReadFileText(maps / ("Level " + std::to_string(n) + ".tmx"));
        const std::string doc = ReadFileText(json / ("Level " + std::to_string(n) + ".json"));
        EXPECT_NE(tmx.find("<layer id=\"1\" name=\"Walls\""), std::string::npos);
        EXPECT_EQ(tmx.find("name=\"Foreground\""), std::string::npos);
        EXPECT_NE(tmx.find("<objectgroup id=\"3\" name=\"Things\" draworder=\"index\">"), std::string::npos);
        EXPECT_NE(doc.find("\"layers\":[{\"name\":\"Walls\",\"plane\":0},{\"name\":\"Things\",\"plane\":1}]"),
                  std::string::npos);
        // The things of the decoded level, one object each: the markers in
        // cell order, then the sprites in cell order.
        const TLevelPtr level = DecodeMapFile(map, LoadMaphead(TSource(DataPath("wolf3d/MAPHEAD.WL1"))).value(),
                                              static_cast<uint8_t>(n), TMapEncoding::Carmack)
                                    .Map;
        ASSERT_TRUE(level);
        std::multiset<uint16_t> things, objects;
        for (uint16_t v : level->Planes[1])
            if (v != 0) things.insert(v);
        const std::string property = "<property name=\"object\" type=\"int\" value=\"";
        for (size_t at = tmx.find(property); at != std::string::npos; at = tmx.find(property, at + 1))
            objects.insert(static_cast<uint16_t>(std::stoi(tmx.substr(at + property.size()))));
        EXPECT_EQ(objects, things);
        EXPECT_FALSE(things.empty());
        EXPECT_EQ(tmx.find("visible=\"0\""), std::string::npos);  // every thing is known and shown
    }
}

// Catacomb 3-D in Tiled: its actors are tile objects of their pictures
// ("picture 54.png": an orc), Tiled's rendering of each map equals the
// composed level image with markers, pictures and all, and no value is hidden or unnamed.
TEST(ExportCatacomb3d, TiledDrawsTheActorsPicturesAsTheLevelImagesDo) {
    QUILL_NEEDS_DATA("cat3d");
    const std::string map = DataPath("cat3d/GAMEMAPS.C3D");
    TTempDir maps, images;
    ASSERT_EQ(Export({"tmx", map, maps.path(), "--levels", "0-3"}).Status, 0);
    ASSERT_EQ(Export({"levels", map, images.path(), "--levels", "0-3", "--markers"}).Status, 0);
    const std::string sprites = ReadFileText(maps / "sprites.tsx");
    EXPECT_NE(sprites.find("source=\"picture 54.png\""), std::string::npos) << sprites.substr(0, 600);
    EXPECT_TRUE(IsRegularFile(maps / "picture 54.png"));
    const std::string tmx = ReadFileText(maps / "Level 0.tmx");
    const size_t orc = tmx.find("name=\"Orc\" type=\"Orc\" gid=\"");
    ASSERT_NE(orc, std::string::npos);
    EXPECT_NE(tmx.find("<property name=\"picture\" type=\"int\" value=\"54\"/>", orc), std::string::npos);
    EXPECT_EQ(Python("compare_tiled.py", "'" + maps.path() + "' '" + images.path() + "'", images / "compare.txt"), 0)
        << ReadFileText(images / "compare.txt");
    // Every value of every level is named by the game's table and shown.
    TTempDir all;
    ASSERT_EQ(Export({"tmx", map, all.path()}).Status, 0);
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        const std::string level = ReadFileText(all / ("Level " + std::to_string(n) + ".tmx"));
        ASSERT_NE(level.find("<objectgroup"), std::string::npos);
        EXPECT_EQ(level.find("visible=\"0\""), std::string::npos);
        EXPECT_EQ(level.find("Unknown value"), std::string::npos);
    }
}

TEST(Export, ManyWorkersWriteWhatOneWrites) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir one, many;
    const std::string map = DataPath("keen4/GAMEMAPS.CK4");
    ASSERT_EQ(Export({"levels", map, one.path(), "--jobs", "1"}).Status, 0);
    ASSERT_EQ(Export({"levels", map, many.path(), "--jobs", "8"}).Status, 0);
    ExpectSameFiles(one.path(), many.path());
}

TEST(Export, ProgressLineOnlyWhenAskedFor) {
    QUILL_NEEDS_DATA("kdreams");
    TTempDir out;
    const std::string map = DataPath("kdreams/KDREAMS.MAP");
    EXPECT_EQ(Export({"levels", map, out.path(), "--levels", "0-1", "--jobs", "1"}, {.Progress = true}).Err,
              "\rWriting levels: 1/2\rWriting levels: 2/2\n");
    EXPECT_EQ(Export({"levels", map, out.path(), "--levels", "0-1"}).Err, "");
}

TEST(Export, LevelListChoosesLevels) {
    QUILL_NEEDS_DATA("kdreams");
    TTempDir out;
    const TExportRun run = Export({"levels", DataPath("kdreams/KDREAMS.MAP"), out.path(), "--levels", "0-2,20"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Names(out.path()),
              (std::vector<std::string>{"Level 0.png", "Level 1.png", "Level 2.png", "Level 20.png"}));
    // Level 17 is an empty slot of Keen Dreams: reported, the others still written.
    TTempDir out2;
    const TExportRun missing = Export({"json", DataPath("kdreams/KDREAMS.MAP"), out2.path(), "--levels", "16-17"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "quillmap-export json: level 17 is not in this map file, which has levels 0-16 and 20\n");
    EXPECT_TRUE(IsRegularFile(out2 / "Level 16.json"));
    const TExportRun several = Export({"levels", DataPath("keen4/GAMEMAPS.CK4"), out2.path(), "--levels", "19-21,99"});
    EXPECT_EQ(several.Status, 1);
    EXPECT_EQ(several.Err,
              "quillmap-export levels: levels 20-21 and 99 are not in this map file, which has levels 0-19\n");
}

// The positions the configuration gives for Keen 4 as shipped: its header
// files come out of the executable.
TEST(Export, InfoNamesWhereEachFileCameFrom) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    TIniParser config;
    config.LoadIniFile(TSource(std::string(QUILLMAP_CONFIG_FILE)), true);
    const TExportRun run = Export({"info", DataPath("keen4/GAMEMAPS.CK4")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    for (auto [file, key] : {std::pair{"EGADICT.CK4", "xgadict"},
                             {"EGAHEAD.CK4", "xgahead"},
                             {"MAPHEAD.CK4", "maphead"},
                             {"TILEINFO", "tileinfo"}}) {
        const int32_t pos = config.GetInt("KEEN4E_V14", std::string(key) + "_pos", -1);
        ASSERT_GT(pos, 0) << key;
        EXPECT_NE(run.Out.find(std::string(file) + ": from KEEN4E.EXE at position $" + HexString(pos, 8)),
                  std::string::npos)
            << file << "\n"
            << run.Out;
    }
    EXPECT_NE(run.Out.find("GFXINFOE.CK4: read from the configuration, section \"KEEN4E_V14\""), std::string::npos);
    EXPECT_EQ(run.Out.rfind("Game: Commander Keen 4 v1.4 (shareware)\nKind: EGA\nSuffix: .CK4\n", 0), 0u) << run.Out;

    const TExportRun files = Export({"info", DataPath("keen4-files/GAMEMAPS.CK4")});
    ASSERT_EQ(files.Status, 0) << files.Err;
    EXPECT_NE(files.Out.find("EGAHEAD.CK4: " + DataPath("keen4-files/EGAHEAD.CK4")), std::string::npos) << files.Out;
    EXPECT_EQ(files.Out.find("KEEN4E.EXE"), std::string::npos);
}

TEST(Export, WrongCommandLines) {
    const std::string map = DataPath("keen4/GAMEMAPS.CK4");
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        const char* Err;
    } cases[] = {
        {{}, 2, "no command given"},
        {{"draw", map}, 2, "unknown command 'draw'"},
        {{"levels", map}, 2, "needs MAPFILE and OUTDIR"},
        {{"info"}, 2, "needs MAPFILE"},
        {{"info", map, "extra"}, 2, "needs MAPFILE"},
        {{"levels", map, "/tmp/x", "--levels", "5-3"}, 2, "not a level list"},
        {{"levels", map, "/tmp/x", "--levels"}, 2, "--levels needs a list"},
        {{"levels", map, "/tmp/x", "--jobs", "0"}, 2, "--jobs needs a number from 1"},
        {{"levels", map, "/tmp/x", "--jobs", "2x"}, 2, "--jobs needs a number from 1"},
        {{"json", map, "/tmp/x", "--layers"}, 2, "unknown option '--layers'"},
        {{"graphics", map, "/tmp/x", "--levels", "1"}, 2, "unknown option '--levels'"},
        {{"info", map, "--jobs", "2"}, 2, "unknown option '--jobs'"},
        {{"info", "/nonexistent/GAMEMAPS.CK4"},
         1,
         "cannot read the map file '/nonexistent/GAMEMAPS.CK4': no such file"},
        {{"json", map, "/tmp/x", "--markers"}, 2, "unknown option '--markers'"},
        {{"levels", map, "/tmp/x", "--layers", "--markers"}, 2, "--markers is for the composed picture"},
        // A slip of the keys is named, with the usage line and not the whole help.
        {{"levles", map, "/tmp/x"}, 2, "quillmap-export: unknown command 'levles'; did you mean 'levels'?\nUsage: "},
        {{"GRAHPICS", map, "/tmp/x"}, 2, "did you mean 'graphics'?"},
        {{"audio-imprt", map}, 2, "did you mean 'audio-import'?"},
        {{"--verison"}, 2, "unknown command '--verison'\nUsage: "},
    };
    for (const TCase& c : cases) {
        const TExportRun run = Export(c.Args);
        EXPECT_EQ(run.Status, c.Status) << c.Err;
        EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "");
        // A reason and at most the one hint after it; the whole help only
        // for a command line without a command.
        if (!c.Args.empty()) {
            EXPECT_LE(std::count(run.Err.begin(), run.Err.end(), '\n'), 2) << run.Err;
        }
    }
}

// The version of the build, from the project's own.
TEST(Export, VersionIsTheProjects) {
    for (const char* flag : {"--version", "-V"}) {
        const TExportRun run = Export({flag});
        EXPECT_EQ(run.Status, 0) << flag;
        EXPECT_EQ(run.Out, std::string("quillmap-export ") + QUILLMAP_VERSION + "\n") << flag;
        EXPECT_EQ(run.Err, "");
    }
}

// What stands where the map file belongs is named, each in one line: a
// folder with the map files in it (a user who named the game's folder), a
// folder without one, a file that is no map file (without the viewer's
// message box).
TEST(Export, WhatStandsWhereTheMapFileBelongs) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir game, empty, text;
    fs::copy_file(DataPath("keen4/GAMEMAPS.CK4"), game / "GAMEMAPS.CK4");
    fs::copy_file(DataPath("keen4/GAMEMAPS.CK4"), game / "maptemp.ck4");
    fs::create_directory(game / "GAMEMAPS.CK6");  // a folder of that name is no map file
    fs::copy_file(DataPath("keen4/GAMEMAPS.CK4"), empty / "LEVELS.CK4");
    WriteFileBytes(text / "readme.txt", {'H', 'e', 'l', 'l', 'o', ' ', 'K', 'e', 'e', 'n', '\n'});
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"info", game.path() + "/"},
         "quillmap-export: '" + game.path() + "/' is a folder; the map files in it are GAMEMAPS.CK4 and maptemp.ck4\n"},
        {{"scan", empty.path()},
         "quillmap-export: '" + empty.path() +
             "' is a folder with no map file in it (GAMEMAPS.*, MAPTEMP.* or KDREAMS.MAP)\n"},
        {{"info", text / "readme.txt"},
         "quillmap-export: '" + text / "readme.txt" + "' is no map file: it does not begin with \"TED5v1.0\"\n"},
    };
    for (const auto& c : cases) {
        const TExportRun run = Export(c.Args);
        EXPECT_EQ(run.Status, 1) << c.Err;
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(run.Out, "");
    }
    fs::remove(game / "maptemp.ck4");
    EXPECT_NE(Export({"levels", game.path(), text.path()}).Err.find("; the map file in it is GAMEMAPS.CK4\n"),
              std::string::npos);
}

// The help of the program and of every command of the table, as the
// program prints them.
TEST(Export, HelpForEachCommand) {
    const TExportRun all = Export({"--help"});
    EXPECT_EQ(all.Status, 0);
    for (const TCommand& c : ExportCommands()) {
        const TExportRun run = Export({c.name, "--help"});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out.rfind(std::string("Usage: quillmap-export ") + c.name + " ", 0), 0u) << run.Out;
        EXPECT_NE(all.Out.find(std::string("\n  ") + c.name + " "), std::string::npos) << c.name << "\n" << all.Out;
    }
}

// Where the viewer would ask, batch work answers: no map header or no
// graphics end the run with the cause on the error stream.
TEST(Export, GamesThatCannotBeOpened) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir noHeader, noGraphics, notMap;
    fs::copy_file(DataPath("keen4/GAMEMAPS.CK4"), noHeader / "GAMEMAPS.CK4");
    fs::copy_file(DataPath("keen4/EGAGRAPH.CK4"), noHeader / "EGAGRAPH.CK4");
    fs::copy_file(DataPath("keen4/GAMEMAPS.CK4"), noGraphics / "GAMEMAPS.CK4");
    WriteFileBytes(notMap / "GAMEMAPS.CK4", {'N', 'O', 'T', ' ', 'M', 'A', 'P', 'S'});
    fs::copy_file(DataPath("keen4/EGAGRAPH.CK4"), notMap / "EGAGRAPH.CK4");
    struct TCase {
        std::string Map;
        const char* Err;
        bool NoScan = false;
    } cases[] = {
        {noHeader / "GAMEMAPS.CK4", "I couldn't load the MAPHEAD file.", true},
        // Without --no-scan the executables are scanned; there are none.
        {noHeader / "GAMEMAPS.CK4", "Done. Please read \"log.txt\" to see what I found."},
        {noGraphics / "GAMEMAPS.CK4", "ERROR: Couldn't find any xGAGRAPH files!"},
        {notMap / "GAMEMAPS.CK4", "is no map file: it does not begin with \"TED5v1.0\""},
    };
    for (const TCase& c : cases) {
        TTempDir out;
        std::vector<std::string> args{"levels", c.Map, out.path()};
        if (c.NoScan) args.push_back("--no-scan");
        const TExportRun run = Export(args);
        EXPECT_EQ(run.Status, 1) << c.Err;
        EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
        EXPECT_TRUE(Names(out.path()).empty());
    }
}

// Level 2 damaged in two ways: its header names a plane far beyond the end
// of the map file (the loader warns and goes on), or the map header places
// the level header itself beyond it (the loader gives none).
TEST(Export, DamagedLevelIsReportedAndSkipped) {
    QUILL_NEEDS_DATA("keen4-files");
    struct TCase {
        const char* File;
        bool InHeader;  // overwrite the level's offset in MAPHEAD, else its first plane offset
        const char* Err;
    } cases[] = {
        {"GAMEMAPS.CK4", false,
         "Level 2: Warning: Length of un-RLEW'd data for plane 0 doesn't match map size!\n"
         "Level 2: damaged, skipped\n"},
        {"MAPHEAD.CK4", true, "Level 2: damaged, skipped\n"},
    };
    for (const TCase& c : cases) {
        TTempDir game, out;
        for (const char* f :
             {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "MAPHEAD.CK4", "EGAHEAD.CK4", "EGADICT.CK4", "GFXINFOE.CK4"})
            fs::copy_file(DataPath(std::string("keen4-files/") + f), game / f);
        const auto head = ReadFileBytes(game / "MAPHEAD.CK4");
        const size_t level2 = 2 + 4 * 2;
        const size_t at = c.InHeader ? level2
                                     : head[level2] | head[level2 + 1] << 8 | head[level2 + 2] << 16 |
                                           static_cast<size_t>(head[level2 + 3]) << 24;
        auto bytes = ReadFileBytes(game / c.File);
        ASSERT_LT(at + 4, bytes.size());
        for (int i = 0; i < 4; ++i) bytes[at + i] = i < 3 ? 0x7F : 0;
        WriteFileBytes(game / c.File, bytes);
        const TExportRun run = Export({"levels", game / "GAMEMAPS.CK4", out.path(), "--levels", "0-3"});
        EXPECT_EQ(run.Status, 1) << c.File;
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(Names(out.path()), (std::vector<std::string>{"Level 0.png", "Level 1.png", "Level 3.png"}));
    }
}

// A copy of keen4-files (headers beside the map file) in a fresh directory.
void CopyKeen4Files(const TTempDir& game) {
    for (const char* f : {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "MAPHEAD.CK4", "EGAHEAD.CK4", "EGADICT.CK4", "GFXINFOE.CK4"})
        fs::copy_file(DataPath(std::string("keen4-files/") + f), game / f);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every file that cannot be written whole is named on standard error with
// the reason and does not stay behind; the run ends with status 1. The
// places: a disk full when the files are closed (an injected failure), a
// read-only file system and a 64 KiB disk that fills up while writing.
TEST(ExportFailures, FilesThatCannotBeWrittenAreNamedAndRemoved) {
    QUILL_NEEDS_DATA("keen4-files");
    TTempDir game;
    CopyKeen4Files(game);
    enum class TPlace { ClosingOnAFullDisk, ReadOnly, SmallDisk };
    struct TCase {
        const char* Command;
        TPlace Place;
        const char* Reason;
    } cases[] = {
        {"levels", TPlace::ClosingOnAFullDisk, "No space left on device"},
        {"json", TPlace::ClosingOnAFullDisk, "No space left on device"},
        {"tmx", TPlace::ClosingOnAFullDisk, "No space left on device"},
        {"graphics", TPlace::ClosingOnAFullDisk, "No space left on device"},
        {"levels", TPlace::ReadOnly, "Read-only file system"},
        {"json", TPlace::ReadOnly, "Read-only file system"},
        {"tmx", TPlace::ReadOnly, "Read-only file system"},
        {"graphics", TPlace::ReadOnly, "Read-only file system"},
        {"levels", TPlace::SmallDisk, "No space left on device"},
        {"json", TPlace::SmallDisk, "No space left on device"},
        {"tmx", TPlace::SmallDisk, "No space left on device"},
        {"graphics", TPlace::SmallDisk, "No space left on device"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Command) + " " + std::to_string(static_cast<int>(c.Place)));
        TTempDir plain;
        TScratchDisk disk(c.Place == TPlace::ReadOnly ? TScratchDisk::TKind::ReadOnly : TScratchDisk::TKind::Small);
        if (c.Place != TPlace::ClosingOnAFullDisk && !disk.Usable()) continue;  // mounting is not permitted here
        const std::string out = c.Place == TPlace::ClosingOnAFullDisk ? plain.path() : disk.path();
        std::vector<std::string> args = {c.Command, game / "GAMEMAPS.CK4", out};
        if (std::string(c.Command) != "graphics") args.insert(args.end(), {"--levels", "0-4"});
        TExportRun run;
        {
            TWriteFaultScope fault([&](const std::string&, TFileWriteStep step) {
                return c.Place == TPlace::ClosingOnAFullDisk && step == TFileWriteStep::Close ? ENOSPC : 0;
            });
            run = Export(args);
        }
        EXPECT_EQ(run.Status, 1);
        EXPECT_TRUE(Contains(run.Err, "could not be written: " + out + "/")) << run.Err;
        EXPECT_TRUE(Contains(run.Err, std::string(": ") + c.Reason + "\n")) << run.Err;
        // What is there was written whole: images that load, texts that end.
        for (const std::string& name : Names(out)) {
            EXPECT_FALSE(name.front() == '.' && name.ends_with(".tmp")) << name;
            const std::string path = out + "/" + name;
            EXPECT_GT(FileSize(path), 0) << name;
            const bool whole = name.ends_with(".png") || name.ends_with(".PNG")
                                   ? LoadBitmapURL(TSource(path)) != nullptr
                               : name.ends_with(".json") ? ReadFileText(path).ends_with("]}\n")
                               : name.ends_with(".tmx")  ? ReadFileText(path).ends_with("</map>\n")
                                                         : true;
            EXPECT_TRUE(whole) << name;
        }
        if (c.Place != TPlace::SmallDisk) {
            EXPECT_TRUE(Names(out).empty());
        }
    }
}

// The graphics export of a damaged archive lists the chunks it could not
// export and fails; so does a level export of a game whose graphics header
// has an illegal size (no tile can be read), without writing any image.
TEST(ExportFailures, DamagedArchivesAreFailures) {
    QUILL_NEEDS_DATA("keen4-files");
    struct TCase {
        const char* What;
        const char* Command;
        std::function<void(const TTempDir& Game)> Damage;
        std::vector<std::string> Errs;
    } cases[] = {
        {"chunks stating 2^31 bytes",
         "graphics",
         [](const TTempDir& game) {
             const auto head = ReadFileBytes(game / "EGAHEAD.CK4");
             auto graph = ReadFileBytes(game / "EGAGRAPH.CK4");
             for (size_t c : {4740u, 4741u, 4746u})
                 graph[(head[3 * c] | head[3 * c + 1] << 8 | head[3 * c + 2] << 16) + 3] = 0x80;
             WriteFileBytes(game / "EGAGRAPH.CK4", graph);
         },
         {"quillmap-export: 12 chunks skipped (the first: 4735, 4736, 4737, 4738, 4739, 4740, 4741, 4742, 4743, "
          "4744): damaged or outside the graphics layout\n"}},
        {"offsets that decrease",
         "graphics",
         [](const TTempDir& game) {
             auto head = ReadFileBytes(game / "EGAHEAD.CK4");
             for (size_t k = 10; k < 100; k += 2)
                 for (size_t b = 0; b < 3; ++b) std::swap(head[3 * k + b], head[3 * (k + 1) + b]);
             WriteFileBytes(game / "EGAHEAD.CK4", head);
         },
         {" chunks skipped (the first: ", ": damaged or outside the graphics layout\n"}},
        {"graphics header of an illegal size",
         "levels",
         [](const TTempDir& game) { fs::resize_file(game / "EGAHEAD.CK4", 14255); },
         {"ERROR: EGAHEAD has illegal file size!", "ERROR: Couldn't load tile graphics!"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTempDir game, out;
        CopyKeen4Files(game);
        c.Damage(game);
        const TExportRun run = Export({c.Command, game / "GAMEMAPS.CK4", out.path()});
        EXPECT_EQ(run.Status, 1);
        for (const std::string& err : c.Errs) EXPECT_TRUE(Contains(run.Err, err)) << run.Err;
        if (std::string(c.Command) == "levels") {
            EXPECT_TRUE(Names(out.path()).empty());
        }
    }
}

// A SPRITES.INI giving all 65,536 object numbers sprite 282, moved by -2^31
// and 2^31 - 1 pixels in turn: the Tiled maps hold the game's sprites and
// positions within the range the offsets are held to (the sanitizers would
// stop on an overflowing sum).
TEST(ExportHostileSpriteTable, TiledMapsStayInRange) {
    QUILL_NEEDS_DATA("keen4-files");
    TTempDir game, out;
    CopyKeen4Files(game);
    std::string ini = "[sprites]\nmax_object = 65535\n";
    for (int o = 0; o <= 65535; ++o) {
        const std::string key = "object" + std::to_string(o);
        const char* far = o % 2 ? "2147483647" : "-2147483648";
        ini += key + ".sprite = 282\n" + key + ".xoff = " + far + "\n" + key + ".yoff = " + far + "\n";
    }
    WriteFileBytes(game / "SPRITES.INI", std::vector<uint8_t>(ini.begin(), ini.end()));
    const TExportRun run = Export({"tmx", game / "GAMEMAPS.CK4", out.path(), "--levels", "0"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Every sprite of the game has its picture; the other files are the map
    // and the tilesets.
    std::vector<std::string> others;
    int sprites = 0;
    for (const std::string& name : Names(out.path())) {
        if (name.rfind("sprite ", 0) == 0) {
            ++sprites;
        } else {
            others.push_back(name);
        }
    }
    EXPECT_EQ(others, (std::vector<std::string>{"Level 0.tmx", "levels.tiled-project", "masked.png", "masked.tsx",
                                                "objecttypes.xml", "sprites.tsx", "unmasked.png", "unmasked.tsx"}));
    const std::string tsx = ReadFileText(out / "sprites.tsx");
    int tiles = 0;
    for (size_t at = tsx.find("<tile id="); at != std::string::npos; at = tsx.find("<tile id=", at + 1)) ++tiles;
    EXPECT_EQ(sprites, tiles);
    EXPECT_TRUE(IsRegularFile(out / "sprite 282.png"));
    const std::string tmx = ReadFileText(out / "Level 0.tmx");
    for (size_t at = tmx.find(" x=\""); at != std::string::npos; at = tmx.find(" x=\"", at + 1))
        EXPECT_LE(std::abs(std::stoll(tmx.substr(at + 4))), (1 << 20) + 2048 + 16 * 65536);
}

// File paths are written as the UTF-8 they are; a level name is written the
// same way by info, json and tmx: as the viewer shows it (trimmed), inner
// control characters as '?', and its raw bytes beside it when they differ.
TEST(ExportText, PathsAsUtf8AndOneRuleForLevelNames) {
    QUILL_NEEDS_DATA("keen4-files");
    TTempDir base, out;
    const std::string game = base.path() + "/Jeux \xC3\xA9t\xC3\xA9";  // "Jeux été"
    fs::create_directories(game);
    for (const char* f : {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "MAPHEAD.CK4", "EGAHEAD.CK4", "EGADICT.CK4", "GFXINFOE.CK4"})
        fs::copy_file(DataPath(std::string("keen4-files/") + f), game + "/" + f);
    // Level 0's 16 name bytes (from byte 22 of its header): blanks around a
    // name with a tab inside.
    const auto head = ReadFileBytes(game + "/MAPHEAD.CK4");
    const size_t level0 = head[2] | head[3] << 8 | head[4] << 16 | static_cast<size_t>(head[5]) << 24;
    auto maps = ReadFileBytes(game + "/GAMEMAPS.CK4");
    const std::string raw = " \tMy\tLevel \xE9 ";
    for (size_t i = 0; i < 16; ++i) maps[level0 + 22 + i] = i < raw.size() ? static_cast<uint8_t>(raw[i]) : 0;
    WriteFileBytes(game + "/GAMEMAPS.CK4", maps);

    const TExportRun info = Export({"info", game + "/GAMEMAPS.CK4", "--json"});
    ASSERT_EQ(info.Status, 0) << info.Err;
    EXPECT_TRUE(Contains(info.Out, "\"path\":\"" + game + "/GAMEMAPS.CK4\"")) << info.Out;
    EXPECT_FALSE(Contains(info.Out, "\xC3\x83"));  // no Latin-1 reading of the path's UTF-8
    const std::string name = "\"name\":\"My?Level \xC3\xA9\",\"raw_name\":\"20 09 4D 79 09 4C 65 76 65 6C 20 E9 20\"";
    EXPECT_TRUE(Contains(info.Out, name)) << info.Out;

    ASSERT_EQ(Export({"json", game + "/GAMEMAPS.CK4", out.path(), "--levels", "0-1"}).Status, 0);
    EXPECT_TRUE(Contains(ReadFileText(out / "Level 0.json"), name));
    EXPECT_FALSE(Contains(ReadFileText(out / "Level 1.json"), "raw_name"));  // a name with nothing to trim

    ASSERT_EQ(Export({"tmx", game + "/GAMEMAPS.CK4", out.path(), "--levels", "0"}).Status, 0);
    const std::string tmx = ReadFileText(out / "Level 0.tmx");
    EXPECT_TRUE(Contains(tmx,
                         "<property name=\"name\" value=\"My?Level \xC3\xA9\"/>\n"
                         "  <property name=\"raw_name\" value=\"20 09 4D 79 09 4C 65 76 65 6C 20 E9 20\"/>"))
        << tmx.substr(0, 600);
    EXPECT_FALSE(Contains(tmx, "\t"));

    EXPECT_EQ(JsonPathString("a\xC3\xA9\xFF\xE9\"\x01"), "\"a\xC3\xA9\\u00ff\\u00e9\\\"\\u0001\"");
    EXPECT_EQ(XmlText("a\tb\x01"), "a&#9;b?");
}

// Damaged files that used to mislead: a dictionary cut short is named (not
// the map header), a graphics header of illegal size ends as a game without
// tile graphics does.
TEST(Export, DamagedFilesAreNamedAndEndTheRun) {
    QUILL_NEEDS_DATA("keen4-files");
    struct TCase {
        const char* File;
        size_t size;
        const char* Err;
    } cases[] = {
        {"EGADICT.CK4", 1019,
         "I couldn't read these files of the game:\nEGADICT.CK4 beside the map file ends too early\n"},
        {"EGAHEAD.CK4", 10, "ERROR: EGAHEAD has illegal file size!\nERROR: Couldn't load tile graphics!\n"},
    };
    for (const TCase& c : cases) {
        TTempDir game, out;
        for (const char* f :
             {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "MAPHEAD.CK4", "EGAHEAD.CK4", "EGADICT.CK4", "GFXINFOE.CK4"})
            fs::copy_file(DataPath(std::string("keen4-files/") + f), game / f);
        WriteFileBytes(game / c.File, std::vector<uint8_t>(c.size, 0));
        const TExportRun run = Export({"levels", game / "GAMEMAPS.CK4", out.path()});
        EXPECT_EQ(run.Status, 1) << c.File;
        EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find("I couldn't load the MAPHEAD file"), std::string::npos) << run.Err;
        EXPECT_TRUE(Names(out.path()).empty());
    }
}

// The program itself: its standard error is no terminal here, so it shows
// no progress line; the exit status tells success from failure.
TEST(ExportProgram, RunsWithoutProgressLineWhenErrorIsNoTerminal) {
    QUILL_NEEDS_DATA("kdreams");
    TTempDir out;
    const std::string program = QUILLMAP_EXPORT_PROGRAM;
    const TChildRun run = RunChild({program, "levels", DataPath("kdreams/KDREAMS.MAP"), out.path(), "--levels", "0-1"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(IsRegularFile(out / "Level 1.png"));
    const TChildRun bad = RunChild({program, "levels"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("needs MAPFILE and OUTDIR"), std::string::npos) << bad.Err;
}
}  // namespace
