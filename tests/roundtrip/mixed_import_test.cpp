// import of a folder holding edits of several kinds: Keen 4 as shipped,
// whose map, graphics and audio headers the game reads from KEEN4E.EXE. A
// level, a picture and a sound edited in one folder (the graphics and
// audio folders holding only the edited file) are written as one set with
// one executable carrying both changed headers; each file is the one the
// separate command writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "exe/exe_writer.h"
#include "export_run.h"
#include "libpng_writer.h"
#include "streams/byte_reader.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<uint8_t>;

constexpr int64_t kHeadPos = 147072, kAudioHeadPos = 146416;

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Level 0 with one background cell changed.
void EditLevel0(const std::string& jsonFile) {
    nlohmann::json level = nlohmann::json::parse(ReadFileText(jsonFile));
    auto& cell = level["planes"][0][0];
    cell = cell.get<int>() == 1 ? 2 : 1;
    const std::string text = level.dump();
    WriteFileBytes(jsonFile, TBytes(text.begin(), text.end()));
}

// The title as noise in the game's colours: it codes far larger than the
// picture did, so the graphics header changes.
void EditTitle(const std::string& png) {
    const uint32_t ega[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                              0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                              0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
    std::vector<uint32_t> noise(320 * 200);
    uint32_t seed = 3;
    for (uint32_t& p : noise) {
        seed = seed * 1103515245u + 12345u;
        p = ega[(seed >> 16) & 15];
    }
    ASSERT_TRUE(LibpngWriteFile(png, LibpngRgba(320, 200, noise)));
}

// PC speaker sound 1 played twice over: its chunk grows, so the audio
// header's offsets after it move.
void EditSound1(const std::string& bin) {
    const TBytes pc = ReadFileBytes(bin);
    TByteReader r(pc);
    const uint32_t length = r.u32le();
    ASSERT_GE(pc.size(), 6 + length);
    TBytes twice(pc.begin(), pc.begin() + 6);
    for (int i = 0; i < 4; ++i) twice[static_cast<size_t>(i)] = static_cast<uint8_t>((2 * length) >> (8 * i));
    for (int i = 0; i < 2; ++i) twice.insert(twice.end(), pc.begin() + 6, pc.begin() + 6 + length);
    twice.insert(twice.end(), pc.begin() + 6 + length, pc.end());
    WriteFileBytes(bin, twice);
}

TEST(MixedImport, LevelGraphicsAndAudioEditsAreOneSetWithOneExecutable) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir dir;
    const fs::path game = dir / "game";
    fs::create_directories(game);
    for (const char* f : {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "KEEN4E.EXE", "AUDIO.CK4"})
        fs::copy_file(DataPath(std::string("keen4/") + f), game / f);
    const std::string maps = game / "GAMEMAPS.CK4";

    // The separate edits, each imported by its own command.
    ASSERT_EQ(Export({"json", maps, dir / "json", "--levels", "0"}).Status, 0);
    ASSERT_EQ(Export({"graphics", maps, dir / "gfx"}).Status, 0);
    ASSERT_EQ(Export({"audio", maps, dir / "audio"}).Status, 0);
    EditLevel0(dir / "json/Level 0.json");
    EditTitle(dir / "gfx/UNMASKED 103.PNG");
    EditSound1(dir / "audio/CHUNK 1 SND_WORLDWALK2.BIN");
    ASSERT_EQ(Export({"import", maps, dir / "json", dir / "levels-out"}).Status, 0);
    ASSERT_EQ(Export({"graphics-import", maps, dir / "gfx", dir / "gfx-out"}).Status, 0);
    ASSERT_EQ(Export({"audio-import", maps, dir / "audio", dir / "audio-out"}).Status, 0);

    // One folder with the three edited files and a note of the user's.
    const fs::path in = dir / "in";
    fs::create_directories(in / "graphics");
    fs::create_directories(in / "audio");
    fs::copy_file(dir / "json/Level 0.json", in / "Level 0.json");
    fs::copy_file(dir / "gfx/UNMASKED 103.PNG", in / "graphics/UNMASKED 103.PNG");
    // Under the name without the sound's, which stands for the same chunk.
    fs::copy_file(dir / "audio/CHUNK 1 SND_WORLDWALK2.BIN", in / "audio/CHUNK 1.BIN");
    WriteFileBytes(in / "notes.txt", {'h', 'i'});
    const TExportRun run = Export({"import", maps, in, dir / "out"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    for (const char* line : {"notes.txt: not read: ", "Changed: Level 0\n", "Changed: graphics/UNMASKED 103.PNG\n",
                             "Changed: audio/CHUNK 1.BIN\n",
                             "KEEN4E.EXE is written with the new MAPHEAD.CK4 at 161328, EGAHEAD.CK4 at 147072, "
                             "EGADICT.CK4 at 231158, AUDIOHHD.CK4 at 146416, AUDIODCT.CK4 at 230134, unpacked"})
        EXPECT_NE(run.Out.find(line), std::string::npos) << line << "\n" << run.Out;

    EXPECT_EQ(Names(dir / "out"),
              (std::vector<std::string>{"AUDIO.CK4", "AUDIODCT.CK4", "AUDIOHHD.CK4", "EGADICT.CK4", "EGAGRAPH.CK4",
                                        "EGAHEAD.CK4", "GAMEMAPS.CK4", "KEEN4E.EXE", "MAPHEAD.CK4"}));
    for (const auto& [from, names] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"levels-out", {"GAMEMAPS.CK4", "MAPHEAD.CK4"}},
             {"gfx-out", {"EGAGRAPH.CK4", "EGAHEAD.CK4", "EGADICT.CK4"}},
             {"audio-out", {"AUDIO.CK4", "AUDIOHHD.CK4", "AUDIODCT.CK4"}}})
        for (const std::string& name : names)
            EXPECT_TRUE(ReadFileBytes(dir / "out" + "/" + name) == ReadFileBytes(dir / from + "/" + name))
                << from << "/" << name;

    // The one executable holds both new headers, and nothing else changed.
    const TBytes head = ReadFileBytes(dir / "out/EGAHEAD.CK4"), audioHead = ReadFileBytes(dir / "out/AUDIOHHD.CK4");
    TBytes expected = UnpackExecutableBytes(ReadFileBytes(DataPath("keen4/KEEN4E.EXE"))).value();
    std::copy(head.begin(), head.end(), expected.begin() + kHeadPos);
    std::copy(audioHead.begin(), audioHead.end(), expected.begin() + kAudioHeadPos);
    EXPECT_TRUE(ReadFileBytes(dir / "out/KEEN4E.EXE") == expected);
}

// Only what the folder holds is written; a folder that claims nothing is
// refused as before.
TEST(MixedImport, WhatTheFolderDoesNotHoldIsNotWritten) {
    QUILL_NEEDS_DATA("keen4-files");
    const std::string maps = DataPath("keen4-files/GAMEMAPS.CK4");
    TTempDir dir;
    ASSERT_EQ(Export({"audio", maps, dir / "in/audio"}).Status, 0);
    const TExportRun audioOnly = Export({"import", maps, dir / "in", dir / "out"});
    ASSERT_EQ(audioOnly.Status, 0) << audioOnly.Err;
    EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"AUDIO.CK4", "AUDIODCT.CK4", "AUDIOHHD.CK4"}));
    EXPECT_NE(audioOnly.Out.find("No sound or song changed"), std::string::npos) << audioOnly.Out;
    EXPECT_EQ(ReadFileBytes(dir / "out/AUDIO.CK4"), ReadFileBytes(DataPath("keen4-files/AUDIO.CK4")));

    fs::create_directories(dir / "empty");
    WriteFileBytes(dir / "empty/notes.txt", {'h', 'i'});
    const TExportRun nothing = Export({"import", maps, dir / "empty", dir / "out2"});
    EXPECT_EQ(nothing.Status, 1);
    EXPECT_NE(nothing.Err.find("holds no level file of the map file's levels"), std::string::npos) << nothing.Err;
    EXPECT_FALSE(fs::exists(dir / "out2"));
}

}  // namespace
