// quillmap-export graphics-import: an untouched export gives the game's
// graphics files back byte for byte; edits made in another program's form
// (true-colour PNG written by libpng) come back as exactly those changes and
// show in the levels; every refusal writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "cga_game.h"
#include "cli/export_commands.h"
#include "image/png_import.h"
#include "libpng_writer.h"
#include "pagefile/vswap.h"
#include "wav/wav.h"
#include "platform/fs.h"
#include "export_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::vector<uint8_t>> Files(const std::string& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = ReadFileBytes(e.path().string());
    return files;
}

// A writable copy of a game directory, with some files replaced.
void CopyGame(const std::string& from, const std::string& to, const std::string& replacements = "") {
    for (const auto& e : fs::directory_iterator(from)) {
        const fs::path target = fs::path(to) / e.path().filename();
        fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    }
    if (!replacements.empty())
        for (const auto& e : fs::directory_iterator(replacements))
            fs::copy_file(e.path(), fs::path(to) / e.path().filename(), fs::copy_options::overwrite_existing);
}

TImportedPng Png(const std::string& path) {
    TOutcome<TImportedPng> image = LoadImportedPng(path);
    EXPECT_TRUE(image) << path << ": " << image.error();
    return image ? *image : TImportedPng();
}

std::vector<uint32_t> Argb(const TImportedPng& image) {
    std::vector<uint32_t> argb(static_cast<size_t>(image.Width) * image.Height);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = image.ColourAt(i);
    return argb;
}

// Repaints pixels of an exported image and saves it as an editor does:
// true colour with alpha.
void Paint(const std::string& path, const std::vector<std::pair<int, int>>& pixels, uint32_t colour) {
    const TImportedPng image = Png(path);
    std::vector<uint32_t> argb = Argb(image);
    for (auto [x, y] : pixels) argb[static_cast<size_t>(y) * image.Width + x] = colour;
    ASSERT_TRUE(LibpngWriteFile(path, LibpngRgba(image.Width, image.Height, argb)));
}

struct TRoundTrip {
    const char* name;
    std::string Dir;  // the game's directory in the data sets, or "" for the CGA demo
    std::string Map;
    // Where each file written should equal: dir/name, or this file.
    std::map<std::string, std::string> Expected;
};

class ImportOnGame : public ::testing::TestWithParam<TRoundTrip> {};

TEST_P(ImportOnGame, UntouchedExportGivesTheGamesFiles) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    const TRoundTrip& g = GetParam();
    TTempDir cga, exported, out;
    std::string Dir = g.Dir.empty() ? cga.path() : DataPath(g.Dir);
    if (g.Dir.empty()) {
        ASSERT_TRUE(WriteCgaDemoGame(cga.path()));
    }
    const std::string Map = Dir + "/" + g.Map;
    TExportRun run = Export({"graphics", Map, exported.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    run = Export({"graphics-import", Map, exported.path(), out.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("No graphic changed"), std::string::npos) << run.Out;
    const auto written = Files(out.path());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : written) {
        names.push_back(name);
        const auto e = g.Expected.find(name);
        const std::string original = e != g.Expected.end() ? DataPath(e->second) : Dir + "/" + name;
        EXPECT_TRUE(bytes == ReadFileBytes(original)) << name;
    }
    std::vector<std::string> want;
    for (const auto& [name, bytes] : Files(Dir))
        if (name.find("GRAPH") != std::string::npos || name.find("HEAD") != std::string::npos ||
            name.find("DICT") != std::string::npos || name.find("GFXINFO") != std::string::npos ||
            name == "KDREAMS.EGA" || name.rfind("VSWAP", 0) == 0)
            if (name.rfind("MAP", 0) != 0) want.push_back(name);
    for (const auto& [name, file] : g.Expected) want.push_back(name);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
}

INSTANTIATE_TEST_SUITE_P(
    Games, ImportOnGame,
    ::testing::Values(
        // As shipped, the header and dictionary live in the executable: they
        // are written beside the archive, equal to the files of keen4-files.
        TRoundTrip{"Keen4Shipped",
                   "keen4",
                   "GAMEMAPS.CK4",
                   {{"EGAHEAD.CK4", "keen4-files/EGAHEAD.CK4"}, {"EGADICT.CK4", "keen4-files/EGADICT.CK4"}}},
        TRoundTrip{"Keen4Files", "keen4-files", "GAMEMAPS.CK4", {}},
        TRoundTrip{"KeenDreams", "kdreams", "KDREAMS.MAP", {}},
        TRoundTrip{"Wolfenstein3D", "wolf3d", "GAMEMAPS.WL1", {}}, TRoundTrip{"CgaDemo", "", "GAMEMAPS.DMO", {}}),
    [](const ::testing::TestParamInfo<TRoundTrip>& info) { return info.param.name; });

// The numbers of plane 0 of "Level 0.json" (the first array of "planes").
std::vector<int> PlaneZero(const std::string& json) {
    std::vector<int> values;
    size_t at = json.find("\"planes\":[[");
    if (at == std::string::npos) return values;
    at += 11;
    const size_t end = json.find(']', at);
    std::stringstream numbers(json.substr(at, end - at));
    for (std::string n; std::getline(numbers, n, ',');) values.push_back(std::stoi(n));
    return values;
}

TEST(GraphicsImport, EditsComeBackAndShowInTheLevels) {
    QUILL_NEEDS_DATA("keen4-files");
    const std::string game = DataPath("keen4-files");
    const std::string map = game + "/GAMEMAPS.CK4";
    TTempDir exported, edited, out, rebuilt, again, levelsBefore, levelsAfter;
    ASSERT_EQ(Export({"graphics", map, exported.path()}).Status, 0);
    CopyGame(exported.path(), edited.path());

    // The background tile of level 0's top left cell, and where it sits in
    // the sheet of 18 tiles a row.
    ASSERT_EQ(Export({"json", map, levelsBefore.path(), "--levels", "0"}).Status, 0);
    const std::vector<int> plane = PlaneZero(ReadFileText(levelsBefore / "Level 0.json"));
    ASSERT_FALSE(plane.empty());
    const int tile = plane[0];
    const int tx = 16 * (tile % 18), ty = 16 * (tile / 18);
    const uint32_t paint = 0xFFFF55FF;  // light magenta, colour 13
    Paint(edited / "TILE16.PNG", {{tx + 4, ty + 4}, {tx + 5, ty + 4}, {tx + 4, ty + 5}, {tx + 5, ty + 5}}, paint);
    Paint(edited / "SPRITE 20.PNG", {{0, 0}, {1, 1}}, 0xFF55FF55);
    Paint(edited / "UNMASKED 7.PNG", {{10, 10}}, 0xFFFFFFFF);

    TExportRun run = Export({"graphics-import", map, edited.path(), out.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find("Wrote")),
              "Changed: UNMASKED 7.PNG\nChanged: SPRITE 20.PNG\nChanged: TILE16.PNG\n");

    // The rebuilt game exports exactly the edited files differently.
    CopyGame(game, rebuilt.path(), out.path());
    ASSERT_EQ(Export({"graphics", rebuilt / "GAMEMAPS.CK4", again.path()}).Status, 0);
    const auto before = Files(exported.path()), after = Files(again.path());
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, bytes] : after) {
        const bool isEdit = name == "TILE16.PNG" || name == "SPRITE 20.PNG" || name == "UNMASKED 7.PNG";
        EXPECT_EQ(bytes != before.at(name), isEdit) << name;
        if (isEdit) {
            EXPECT_EQ(Argb(Png(again / name)), Argb(Png(edited / name))) << name;
        }
    }

    // The background layer of level 0 shows the new tile wherever it is used.
    ASSERT_EQ(Export({"levels", map, levelsBefore.path(), "--levels", "0", "--layers"}).Status, 0);
    ASSERT_EQ(Export({"levels", rebuilt / "GAMEMAPS.CK4", levelsAfter.path(), "--levels", "0", "--layers"}).Status, 0);
    const TImportedPng a = Png(levelsBefore / "Level 0 Plane 0.png"), b = Png(levelsAfter / "Level 0 Plane 0.png");
    ASSERT_EQ(a.Width, b.Width);
    ASSERT_EQ(a.Height, b.Height);
    const int columns = a.Width / 16;
    int changedCells = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x) {
            const size_t i = static_cast<size_t>(y) * a.Width + x;
            if (a.ColourAt(i) == b.ColourAt(i)) continue;
            ASSERT_EQ(plane[static_cast<size_t>(y / 16) * columns + x / 16], tile) << x << "," << y;
            EXPECT_EQ(b.ColourAt(i), paint);
            if (x % 16 == 4 && y % 16 == 4) ++changedCells;
        }
    EXPECT_EQ(changedCells, static_cast<int>(std::count(plane.begin(), plane.end(), tile)));
}

TEST(GraphicsImport, NearestMapsForeignColoursAndCountsThem) {
    QUILL_NEEDS_DATA("keen4-files");
    const std::string map = DataPath("keen4-files/GAMEMAPS.CK4");
    TTempDir exported, out;
    ASSERT_EQ(Export({"graphics", map, exported.path()}).Status, 0);
    // Next to white, or next to black where the picture is white.
    const bool white = Argb(Png(exported / "UNMASKED 1.PNG"))[0] == 0xFFFFFFFF;
    Paint(exported / "UNMASKED 1.PNG", {{0, 0}, {3, 0}, {5, 2}}, white ? 0xFF050505 : 0xFFFAFAFA);
    TExportRun run = Export({"graphics-import", map, exported.path(), out.path()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, std::string("quillmap-export graphics-import: UNMASKED 1.PNG: pixel (0, 0) has the colour ") +
                           (white ? "#050505" : "#FAFAFA") + ", which is not in the game's palette\n");
    EXPECT_FALSE(fs::exists(out.path() + "/EGAGRAPH.CK4"));
    run = Export({"graphics-import", map, exported.path(), out.path(), "--nearest"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Changed: UNMASKED 1.PNG\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("--nearest: 3 pixels moved to the nearest colour of the game's palette.\n"),
              std::string::npos)
        << run.Out;
}

TEST(GraphicsImport, RefusalsWriteNothing) {
    QUILL_NEEDS_DATA("keen4-files");
    const std::string game = DataPath("keen4-files");
    const std::string map = game + "/GAMEMAPS.CK4";
    TTempDir exported, copy;
    ASSERT_EQ(Export({"graphics", map, exported.path()}).Status, 0);
    CopyGame(game, copy.path());
    struct TCase {
        const char* What;
        std::function<void(const std::string& Dir)> Spoil;
        std::string Error;
        std::string MapFile;
        std::string OutDir;  // "" for a fresh directory that must not appear
    };
    const std::string prefix = "quillmap-export graphics-import: ";
    const TCase cases[] = {
        {"missing file", [](const std::string& d) { fs::remove(d + "/SPRITE 5.PNG"); }, "SPRITE 5.PNG: missing from ",
         map, ""},
        {"sheet of another size",
         [](const std::string& d) {
             LibpngWriteFile(d + "/TILE16.PNG", LibpngRgba(16, 16, std::vector<uint32_t>(256, 0xFF000000)));
         },
         "TILE16.PNG: is 16 x 16 pixels; a tile sheet must keep its size (288 x 1152)", map, ""},
        {"unreadable image",
         [](const std::string& d) {
             WriteFileBytes(d + "/UNMASKED 0.PNG", {1, 2, 3});
         },
         "UNMASKED 0.PNG: not a PNG file", map, ""},
        {"damaged image",
         [](const std::string& d) {
             std::vector<uint8_t> png = ReadFileBytes(d + "/MASKED 1.PNG");
             png.resize(png.size() / 2);
             WriteFileBytes(d + "/MASKED 1.PNG", png);
         },
         "MASKED 1.PNG: ", map, ""},
        {"the game's own directory", [](const std::string&) {}, "is the game's own directory", copy / "GAMEMAPS.CK4",
         copy.path()},
        {"a directory of a file's name",
         [](const std::string& d) {
             fs::remove(d + "/SPRITE 5.PNG");
             fs::create_directory(d + "/SPRITE 5.PNG");
         },
         "SPRITE 5.PNG: is a directory, not a file; the archive needs the file", map, ""},
        // Which of the two is the edit cannot be told.
        {"text and binary form of one chunk",
         [](const std::string& d) { fs::copy_file(d + "/CHUNK 4740.TXT", d + "/CHUNK 4740.BIN"); },
         "CHUNK 4740.TXT and CHUNK 4740.BIN: both are in the export directory; keep only the one to import", map, ""},
        // A font file is decoded before it is taken.
        {"garbage font",
         [](const std::string& d) { WriteFileBytes(d + "/FONT 0.BIN", std::vector<uint8_t>(1000, 0x41)); },
         "FONT 0.BIN: not a font: ", map, ""},
        {"short font",
         [](const std::string& d) {
             WriteFileBytes(d + "/FONT 1.BIN", {1, 2, 3});
         },
         "FONT 1.BIN: not a font: it is shorter than the 770 bytes of a font's header", map, ""},
        {"font glyph past the end",
         [](const std::string& d) {
             std::vector<uint8_t> font = ReadFileBytes(d + "/FONT 2.BIN");
             font.resize(font.size() - 1);
             WriteFileBytes(d + "/FONT 2.BIN", font);
         },
         "FONT 2.BIN: not a font: ", map, ""},
        // The height is what the archive cannot store, not the width.
        {"picture too tall",
         [](const std::string& d) {
             LibpngWriteFile(d + "/UNMASKED 0.PNG", LibpngRgba(8, 65536, std::vector<uint32_t>(8 * 65536, 0xFF000000)));
         },
         "UNMASKED 0.PNG: a height of 65536 pixels cannot be stored; the archive holds at most 65535", map, ""},
    };
    for (const TCase& c : cases) {
        TTempDir dir, parent;
        CopyGame(exported.path(), dir.path());
        c.Spoil(dir.path());
        const std::string out = c.OutDir.empty() ? parent / "out" : c.OutDir;
        const auto gameBefore = Files(copy.path());
        const TExportRun run = Export({"graphics-import", c.MapFile, dir.path(), out});
        EXPECT_EQ(run.Status, 1) << c.What;
        EXPECT_EQ(run.Err.rfind(prefix, 0), 0u) << c.What << ": " << run.Err;
        EXPECT_NE(run.Err.find(c.Error), std::string::npos) << c.What << ": " << run.Err;
        EXPECT_EQ(run.Out, "") << c.What;
        if (c.OutDir.empty()) {
            EXPECT_FALSE(fs::exists(out)) << c.What;
        }
        EXPECT_TRUE(Files(copy.path()) == gameBefore) << c.What;
    }
    const TExportRun missing = Export({"graphics-import", map, exported / "nothing", copy / "out"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("does not exist"), std::string::npos) << missing.Err;
    EXPECT_FALSE(fs::exists(copy / "out"));
    const TExportRun file = Export({"graphics-import", map, map, copy / "out"});
    EXPECT_EQ(file.Status, 1);
    EXPECT_NE(file.Err.find("' is a file; it must be the directory `graphics` wrote"), std::string::npos) << file.Err;
    EXPECT_FALSE(fs::exists(copy / "out"));
    const TExportRun line = Export({"graphics-import", map, exported.path()});
    EXPECT_EQ(line.Status, 2);
    EXPECT_NE(line.Err.find("needs MAPFILE, EXPORTDIR and OUTDIR"), std::string::npos) << line.Err;
}

}  // namespace

// An edited font that decodes as one is taken.
TEST(GraphicsImport, AFontThatDecodesIsTaken) {
    QUILL_NEEDS_DATA("keen4-files");
    const std::string map = DataPath("keen4-files/GAMEMAPS.CK4");
    TTempDir exported, out;
    ASSERT_EQ(Export({"graphics", map, exported.path()}).Status, 0);
    std::vector<uint8_t> font = ReadFileBytes(exported / "FONT 0.BIN");
    ASSERT_GT(font.size(), 800u);
    font.back() ^= 0xFF;  // a row of the last glyph
    WriteFileBytes(exported / "FONT 0.BIN", font);
    const TExportRun run = Export({"graphics-import", map, exported.path(), out.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find("Wrote")), "Changed: FONT 0.BIN\n");
}

namespace {

// Keen 4 as shipped keeps its graphics header and dictionary in its
// executable; the import writes them beside the archive, and a game
// directory holding them is read from them rather than from the executable.
TEST(GraphicsImport, HeaderAndDictionaryFromTheExecutableAreWrittenAsFiles) {
    QUILL_NEEDS_DATA("keen4");
    const std::string shipped = DataPath("keen4");
    TTempDir exported, out, game, again;
    ASSERT_EQ(Export({"graphics", shipped + "/GAMEMAPS.CK4", exported.path()}).Status, 0);
    Paint(exported / "UNMASKED 4.PNG", {{1, 1}}, 0xFFFFFF55);
    TExportRun run = Export({"graphics-import", shipped + "/GAMEMAPS.CK4", exported.path(), out.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    CopyGame(shipped, game.path(), out.path());
    run = Export({"info", game / "GAMEMAPS.CK4"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("EGADICT.CK4: " + game / "EGADICT.CK4"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("EGAHEAD.CK4: " + game / "EGAHEAD.CK4"), std::string::npos) << run.Out;
    ASSERT_EQ(Export({"graphics", game / "GAMEMAPS.CK4", again.path()}).Status, 0);
    const auto before = Files(exported.path()), after = Files(again.path());
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, bytes] : after) {
        if (name != "UNMASKED 4.PNG") {
            EXPECT_TRUE(bytes == before.at(name)) << name;
        }
    }
    EXPECT_EQ(Argb(Png(again / "UNMASKED 4.PNG")), Argb(Png(exported / "UNMASKED 4.PNG")));
}

}  // namespace

namespace {

// --nearest weighs red, green and blue alike: each colour below is nearest
// to one EGA colour by one channel alone, and equally far from black in the
// other two, so a channel left out of the distance lands on black (entry 0).
TEST(GraphicsImport, NearestWeighsEveryChannel) {
    QUILL_NEEDS_DATA("keen4-files");
    const std::string game = DataPath("keen4-files");
    const std::string map = game + "/GAMEMAPS.CK4";
    TTempDir exported, out, rebuilt, again;
    ASSERT_EQ(Export({"graphics", map, exported.path()}).Status, 0);
    const std::pair<uint32_t, uint32_t> moves[] = {
        {0xFFA00000, 0xFFAA0000},  // to red
        {0xFF00A000, 0xFF00AA00},  // to green
        {0xFF0000A0, 0xFF0000AA},  // to blue
    };
    for (int i = 0; i < 3; ++i) Paint(exported / "UNMASKED 1.PNG", {{i, 0}}, moves[i].first);
    TExportRun run = Export({"graphics-import", map, exported.path(), out.path(), "--nearest"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    CopyGame(game, rebuilt.path(), out.path());
    ASSERT_EQ(Export({"graphics", rebuilt / "GAMEMAPS.CK4", again.path()}).Status, 0);
    const std::vector<uint32_t> pixels = Argb(Png(again / "UNMASKED 1.PNG"));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pixels[i], moves[i].second) << i;
}

// Without --nearest a masked graphic takes only opaque and fully transparent
// pixels: alpha 64, well below half, is refused rather than made transparent.
TEST(GraphicsImport, PartialAlphaIsRefusedWithoutNearest) {
    QUILL_NEEDS_DATA("keen4-files");
    const std::string map = DataPath("keen4-files/GAMEMAPS.CK4");
    TTempDir exported, parent;
    ASSERT_EQ(Export({"graphics", map, exported.path()}).Status, 0);
    Paint(exported / "SPRITE 20.PNG", {{0, 0}}, 0x40FFFFFF);
    const TExportRun run = Export({"graphics-import", map, exported.path(), parent / "out"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              "quillmap-export graphics-import: SPRITE 20.PNG: pixel (0, 0) is partly transparent "
              "(#FFFFFF, alpha 64); the game's pixels are opaque or fully transparent\n");
    EXPECT_FALSE(fs::exists(parent / "out"));
}

}  // namespace

// Wolfenstein 3-D: a wall and a sprite painted in the game's own colours in
// an editor come back into VSWAP beside the archive, as the reader decodes
// them; a sound of another format refuses the import and writes nothing.
TEST(GraphicsImport, PageFileWallsAndSpritesComeBack) {
    QUILL_NEEDS_DATA("wolf3d");
    const std::string map = DataPath("wolf3d/GAMEMAPS.WL1");
    TTempDir exported, out, parent;
    ASSERT_EQ(Export({"graphics", map, exported.path()}).Status, 0);
    const TImportedPng original = Png(exported / "wall0.png");
    ASSERT_TRUE(original.Indexed);
    std::vector<uint32_t> wall = Argb(original);
    const uint32_t paint = original.Palette[40];
    for (int y = 20; y < 40; ++y)
        for (int x = 8; x < 48; ++x) wall[static_cast<size_t>(64 * y + x)] = paint;
    ASSERT_TRUE(LibpngWriteFile(exported / "wall0.png", LibpngRgba(64, 64, wall)));
    std::vector<uint32_t> sprite = Argb(Png(exported / "sprite10.png"));
    // Opaque pixels cleared, and transparent ones at the top painted.
    for (size_t i = 0; i < sprite.size(); ++i) {
        if (sprite[i] >> 24 && i % 5 == 0) sprite[i] = 0;
        else if (sprite[i] >> 24 == 0 && i < 64 * 4 && i % 7 == 0) sprite[i] = paint;
    }
    ASSERT_TRUE(LibpngWriteFile(exported / "sprite10.png", LibpngRgba(64, 64, sprite)));

    TExportRun run = Export({"graphics-import", map, exported.path(), out.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Changed: wall0.png\nChanged: sprite10.png\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("VSWAP.WL1 into"), std::string::npos) << run.Out;
    EXPECT_TRUE(ReadFileBytes(out / "VGAGRAPH.WL1") == ReadFileBytes(DataPath("wolf3d/VGAGRAPH.WL1")));
    TOutcome<TVSwapPtr> rebuilt = LoadVSwap(out / "VSWAP.WL1");
    ASSERT_TRUE(rebuilt) << rebuilt.error();
    TVSwapPtr v = *rebuilt;
    auto colors = std::make_shared<TColorTable>(original.Palette);
    colors->resize(256, 0);
    const std::vector<uint8_t> wallPixels = v->GetWallBitmap(0, colors)->FPixels;
    for (size_t i = 0; i < wall.size(); ++i) ASSERT_EQ((*colors)[wallPixels[i]], wall[i]) << i;
    const std::vector<uint8_t> spritePixels = v->GetSpriteBitmap(v->SpriteStart + 10, colors)->FPixels;
    for (size_t i = 0; i < sprite.size(); ++i) {
        if (sprite[i] >> 24 == 0) ASSERT_EQ(spritePixels[i], 255) << i;
        else ASSERT_EQ((*colors)[spritePixels[i]], sprite[i]) << i;
    }

    TAudioSample stereo(100, kPageFileSoundRate, SF_MONO16LE);
    ASSERT_TRUE(SaveAudioSampleWAVFile(stereo, exported / "sound0.wav"));
    run = Export({"graphics-import", map, exported.path(), parent / "out"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("sound0.wav: is 16-bit mono PCM at 7000 Hz"), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(parent / "out"));
}
