// Keen 4 as shipped reads its map header, graphics header and dictionary,
// and its audio header and dictionary, from KEEN4E.EXE: the imports write
// the executable too (unpacked, the new
// headers at their places), the written game is still known by the shipped
// configuration and found by the scan, and info warns when a header file
// beside the map file is not the executable's copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "exe/exe_writer.h"
#include "export_run.h"
#include "image/png_import.h"
#include "libpng_writer.h"
#include "streams/byte_reader.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<uint8_t>;

constexpr int64_t kMapheadPos = 161328, kMapheadSize = 402;
constexpr int64_t kHeadPos = 147072, kHeadSize = 14256;
constexpr int64_t kAudioHeadPos = 146416, kAudioHeadSize = 652;

TBytes Slice(const TBytes& b, int64_t pos, int64_t size) { return TBytes(b.begin() + pos, b.begin() + pos + size); }

// A writable copy of the game as shipped.
std::string CopyKeen4(const TTempDir& dir) {
    const std::string game = dir / "game";
    fs::create_directories(game);
    for (const char* f : {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "KEEN4E.EXE", "AUDIO.CK4"})
        fs::copy_file(DataPath(std::string("keen4/") + f), game + "/" + f);
    return game;
}

void CopyOver(const std::string& from, const std::string& game, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        fs::copy_file(from + "/" + n, game + "/" + n, fs::copy_options::overwrite_existing);
}

// Level 0 with its bottom rows of background made incompressible, so that
// it no longer fits its old place and moves in the map file.
void GrowLevel0(const std::string& jsonFile) {
    nlohmann::json level = nlohmann::json::parse(ReadFileText(jsonFile));
    const int width = level["width"], height = level["height"];
    auto& back = level["planes"][0];
    uint32_t seed = 7;
    for (int y = height - 10; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            back[static_cast<size_t>(y * width + x)] = 1 + (seed >> 16) % 1000;
        }
    const std::string text = level.dump();
    WriteFileBytes(jsonFile, TBytes(text.begin(), text.end()));
}

TEST(ExecutableImport, GrownLevelKeepsItsOffsetSoTheExecutableIsNotWritten) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    TTempDir dir;
    const std::string game = CopyKeen4(dir), maps = game + "/GAMEMAPS.CK4";
    ASSERT_EQ(Export({"json", maps, dir / "json", "--levels", "0"}).Status, 0);
    GrowLevel0(dir / "json/Level 0.json");
    const TExportRun import = Export({"import", maps, dir / "json", dir / "out"});
    ASSERT_EQ(import.Status, 0) << import.Err;
    // The level's header stays at its offset: the map header inside the
    // executable still fits the new map file, byte for byte.
    EXPECT_EQ(ReadFileBytes(dir / "out/MAPHEAD.CK4"), ReadFileBytes(DataPath("keen4-files/MAPHEAD.CK4")));
    EXPECT_FALSE(fs::exists(dir / "out/KEEN4E.EXE"));
    EXPECT_EQ(import.Out.find("KEEN4E.EXE"), std::string::npos) << import.Out;
    // The user is told where the level's data went.
    EXPECT_NE(
        import.Out.find("Level 0 keeps its header's place; planes that grew now stand after the end of the map file."),
        std::string::npos)
        << import.Out;
}

TEST(ExecutableImport, ChangedGraphicsHeaderReachesTheExecutableWhichTheGameAndTheScanStillKnow) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    TTempDir dir;
    const std::string game = CopyKeen4(dir), maps = game + "/GAMEMAPS.CK4";
    ASSERT_EQ(Export({"graphics", maps, dir / "gfx"}).Status, 0);
    // An untouched export changes nothing the game reads.
    const TExportRun same = Export({"graphics-import", maps, dir / "gfx", dir / "same"});
    ASSERT_EQ(same.Status, 0) << same.Err;
    EXPECT_FALSE(fs::exists(dir / "same/KEEN4E.EXE"));
    EXPECT_EQ(same.Out.find("KEEN4E.EXE"), std::string::npos) << same.Out;

    // Noise in the game's colours over the title codes far larger than the
    // picture, so the chunks after it move and the header changes.
    const uint32_t ega[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                              0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                              0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
    std::vector<uint32_t> noise(320 * 200);
    uint32_t seed = 3;
    for (uint32_t& p : noise) {
        seed = seed * 1103515245u + 12345u;
        p = ega[(seed >> 16) & 15];
    }
    const std::string title = dir / "gfx/UNMASKED 103.PNG";
    ASSERT_TRUE(LibpngWriteFile(title, LibpngRgba(320, 200, noise)));
    const TExportRun changed = Export({"graphics-import", maps, dir / "gfx", dir / "out"});
    ASSERT_EQ(changed.Status, 0) << changed.Err;
    EXPECT_NE(changed.Out.find("KEEN4E.EXE is written with the new EGAHEAD.CK4 at 147072, EGADICT.CK4 at 231158, "
                               "unpacked"),
              std::string::npos)
        << changed.Out;
    const TBytes exe = ReadFileBytes(dir / "out/KEEN4E.EXE");
    const TBytes head = ReadFileBytes(dir / "out/EGAHEAD.CK4");
    ASSERT_EQ(exe.size(), 263488u);
    EXPECT_EQ(Slice(exe, kHeadPos, kHeadSize), head);
    EXPECT_NE(head, ReadFileBytes(DataPath("keen4-files/EGAHEAD.CK4")));
    // Nothing else of the unpacked program changed.
    TBytes expected = UnpackExecutableBytes(ReadFileBytes(DataPath("keen4/KEEN4E.EXE"))).value();
    std::copy(head.begin(), head.end(), expected.begin() + kHeadPos);
    EXPECT_TRUE(exe == expected);

    // Without EGAHEAD.CK4 beside it, the game's copy is what is read: the
    // shipped configuration knows the unpacked program by its size, and the
    // title comes out as edited.
    CopyOver(dir / "out", game, {"EGAGRAPH.CK4", "KEEN4E.EXE"});
    const TExportRun info = Export({"info", maps, "--json"});
    ASSERT_EQ(info.Status, 0) << info.Err;
    const nlohmann::json doc = nlohmann::json::parse(info.Out);
    EXPECT_EQ(doc["game"], "Commander Keen 4 v1.4 (shareware)");
    bool fromExe = false;
    for (const auto& f : doc["files"])
        if (f["name"] == "EGAHEAD.CK4")
            fromExe = f["from"] == "executable" && f["executable"] == "KEEN4E.EXE" && f["position"] == kHeadPos;
    EXPECT_TRUE(fromExe) << info.Out;
    EXPECT_EQ(info.Err, "");
    ASSERT_EQ(Export({"graphics", maps, dir / "again"}).Status, 0);
    TOutcome<TImportedPng> loaded = LoadImportedPng(dir / "again/UNMASKED 103.PNG");
    ASSERT_TRUE(loaded) << loaded.error();
    const TImportedPng& again = *loaded;
    ASSERT_EQ(again.Width * again.Height, 320 * 200);
    size_t matching = 0;
    for (size_t i = 0; i < noise.size(); ++i) matching += again.ColourAt(i) == noise[i];
    EXPECT_EQ(matching, noise.size());

    // The scan finds the same places in the written program.
    const TExportRun scan = Export({"scan", maps});
    for (const char* key : {"263488 = ", "maphead_pos = 161328", "xgahead_pos = 147072", "xgadict_pos = 231158"})
        EXPECT_NE(scan.Out.find(key), std::string::npos) << key << "\n" << scan.Out;
}

TEST(ExecutableImport, GrownSoundMovesTheAudioHeaderInsideTheExecutable) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    TTempDir dir;
    const std::string game = CopyKeen4(dir), maps = game + "/GAMEMAPS.CK4";
    ASSERT_EQ(Export({"audio", maps, dir / "audio"}).Status, 0);
    // Untouched: the game's own files only, the executable's copies unchanged.
    const TExportRun same = Export({"audio-import", maps, dir / "audio", dir / "same"});
    ASSERT_EQ(same.Status, 0) << same.Err;
    EXPECT_FALSE(fs::exists(dir / "same/KEEN4E.EXE"));
    EXPECT_EQ(same.Out.find("KEEN4E.EXE"), std::string::npos) << same.Out;

    // PC speaker sound 1 played twice over: its chunk grows, so every
    // offset after it in the header moves.
    TBytes pc = ReadFileBytes(dir / "audio/CHUNK 1 SND_WORLDWALK2.BIN");
    TByteReader r(pc);
    const uint32_t length = r.u32le();
    ASSERT_GE(pc.size(), 6 + length);
    TBytes twice(pc.begin(), pc.begin() + 6);
    const uint32_t doubled = 2 * length;
    for (int i = 0; i < 4; ++i) twice[static_cast<size_t>(i)] = static_cast<uint8_t>(doubled >> (8 * i));
    for (int i = 0; i < 2; ++i) twice.insert(twice.end(), pc.begin() + 6, pc.begin() + 6 + length);
    twice.insert(twice.end(), pc.begin() + 6 + length, pc.end());
    WriteFileBytes(dir / "audio/CHUNK 1 SND_WORLDWALK2.BIN", twice);
    const TExportRun changed = Export({"audio-import", maps, dir / "audio", dir / "out"});
    ASSERT_EQ(changed.Status, 0) << changed.Err;
    EXPECT_NE(changed.Out.find("KEEN4E.EXE is written with the new AUDIOHHD.CK4 at 146416, AUDIODCT.CK4 at 230134, "
                               "unpacked"),
              std::string::npos)
        << changed.Out;
    const TBytes exe = ReadFileBytes(dir / "out/KEEN4E.EXE");
    const TBytes head = ReadFileBytes(dir / "out/AUDIOHHD.CK4");
    ASSERT_EQ(exe.size(), 263488u);
    ASSERT_EQ(head.size(), static_cast<size_t>(kAudioHeadSize));
    EXPECT_NE(head, ReadFileBytes(DataPath("keen4-files/AUDIOHHD.CK4")));
    TBytes expected = UnpackExecutableBytes(ReadFileBytes(DataPath("keen4/KEEN4E.EXE"))).value();
    std::copy(head.begin(), head.end(), expected.begin() + kAudioHeadPos);
    EXPECT_TRUE(exe == expected);

    // The game's copy is what is read without the files beside it: the
    // written program is still Keen 4, and the sound comes back as edited.
    CopyOver(dir / "out", game, {"AUDIO.CK4", "KEEN4E.EXE"});
    const TExportRun info = Export({"info", maps});
    ASSERT_EQ(info.Status, 0) << info.Err;
    EXPECT_NE(info.Out.find("AUDIOHHD.CK4: from KEEN4E.EXE at position $00023BF0 (652 bytes)"), std::string::npos)
        << info.Out;
    EXPECT_EQ(info.Err, "");
    ASSERT_EQ(Export({"audio", maps, dir / "again"}).Status, 0);
    EXPECT_EQ(ReadFileBytes(dir / "again/CHUNK 1 SND_WORLDWALK2.BIN"), twice);
    EXPECT_EQ(ReadFileBytes(dir / "again/CHUNK 2 SND_JUMP.BIN"), ReadFileBytes(dir / "audio/CHUNK 2 SND_JUMP.BIN"));
}

TEST(ExecutableImport, InfoWarnsWhenAHeaderBesideTheMapFileIsNotTheExecutablesCopy) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    TTempDir dir;
    const std::string game = CopyKeen4(dir), maps = game + "/GAMEMAPS.CK4";
    // The executable's own copy beside it: no warning.
    fs::copy_file(DataPath("keen4-files/MAPHEAD.CK4"), game + "/MAPHEAD.CK4");
    TExportRun info = Export({"info", maps});
    ASSERT_EQ(info.Status, 0) << info.Err;
    EXPECT_EQ(info.Err, "");
    // A level moved in the file beside it only.
    TBytes maphead = ReadFileBytes(game + "/MAPHEAD.CK4");
    maphead[2] ^= 0x10;
    WriteFileBytes(game + "/MAPHEAD.CK4", maphead);
    info = Export({"info", maps});
    EXPECT_NE(info.Err.find("warning: MAPHEAD.CK4 beside GAMEMAPS.CK4 differs from its copy in KEEN4E.EXE at 161328 "
                            "(402 bytes), which the game itself reads"),
              std::string::npos)
        << info.Err;
}

}  // namespace
