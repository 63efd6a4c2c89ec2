// quillmap-export audio and audio-import: the files written per chunk kind,
// an untouched export giving the game's audio files back byte for byte
// (Keen 4 as shipped: header and dictionary from its executable, written as
// files, the executable left alone), the same files at one job and at many,
// an edit coming back as exactly that change, refusals writing
// nothing.
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/export_commands.h"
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

TEST(AudioCommands, ShippedKeen4RoundTripsWithItsHeaderAndDictionaryAsFiles) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    const std::string map = DataPath("keen4") + "/GAMEMAPS.CK4";
    TTempDir exported, out;
    TExportRun run = Export({"audio", map, exported.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto files = Files(exported.path());
    // 52 PC speaker and 52 AdLib sounds with a WAV each, 6 songs with a WAV and
    // an IMF file each, no file for the empty digitised placeholders.
    size_t bin = 0, wav = 0, imf = 0;
    for (const auto& [name, bytes] : files) {
        bin += name.ends_with(".BIN");
        wav += name.ends_with(".WAV");
        imf += name.ends_with(".IMF");
    }
    EXPECT_EQ(bin, 110u);
    EXPECT_EQ(wav, 110u);
    EXPECT_EQ(imf, 6u);
    EXPECT_FALSE(files.count("CHUNK 104.BIN"));
    // Each chunk rendered on a chip of its own: one worker writes the same
    // files as one per core.
    TTempDir oneJob;
    run = Export({"audio", map, oneJob.path(), "--jobs", "1"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Files(oneJob.path()) == files);

    // info names the files and counts the chunks; all writes the same files.
    run = Export({"info", map});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Audio:\n  AUDIO.CK4: " + DataPath("keen4") +
                           "/AUDIO.CK4\n"
                           "  AUDIOHHD.CK4: from KEEN4E.EXE at position $00023BF0 (652 bytes)\n"
                           "  AUDIODCT.CK4: from KEEN4E.EXE at position $000382F6 (1024 bytes)\n"
                           "  chunks: 162 (Commander Keen 4)\n  pc: 52 (52 with data)\n  adlib: 52 (52 with data)\n"
                           "  digitised: 52 (0 with data)\n  music: 6 (6 with data)\n"),
              std::string::npos)
        << run.Out;
    TTempDir all;
    run = Export({"all", DataPath("keen4"), all.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Files(all / "keen4/audio") == files);

    run = Export({"audio-import", map, exported.path(), out.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("No sound or song changed"), std::string::npos) << run.Out;
    // Nothing the game reads from its executable changed: it is not written.
    EXPECT_EQ(run.Out.find("KEEN4E.EXE"), std::string::npos) << run.Out;
    EXPECT_EQ(Files(out.path()).size(), 3u);
    EXPECT_TRUE(ReadFileBytes(out / "AUDIO.CK4") == ReadFileBytes(DataPath("keen4") + "/AUDIO.CK4"));
    EXPECT_TRUE(ReadFileBytes(out / "AUDIOHHD.CK4") == ReadFileBytes(DataPath("keen4-files") + "/AUDIOHHD.CK4"));
    EXPECT_TRUE(ReadFileBytes(out / "AUDIODCT.CK4") == ReadFileBytes(DataPath("keen4-files") + "/AUDIODCT.CK4"));
    // The game's directory with the written files reads them first.
    TTempDir game;
    for (const std::string& dir : {DataPath("keen4"), out.path()})
        for (const auto& e : fs::directory_iterator(dir))
            fs::copy_file(e.path(), fs::path(game.path()) / e.path().filename(), fs::copy_options::overwrite_existing);
    run = Export({"info", game / "GAMEMAPS.CK4"});
    EXPECT_NE(run.Out.find("  AUDIOHHD.CK4: " + game / "AUDIOHHD.CK4\n"), std::string::npos) << run.Out;
}

TEST(AudioCommands, InfoCountsWhatIsPlayableAndAudioSaysWhatItWrote) {
    QUILL_NEEDS_DATA("kdreams", "wolf3d");
    // Keen Dreams' PC speaker sounds 26 and 27 have no steps; Wolfenstein
    // 3-D's shareware keeps 16 stand-ins of the full game's songs (a name
    // each, no events) and the "!ID!" marker in a digitised sound's place.
    struct TCase {
        std::string Map, Info, Notes, Summary;
        size_t Files;  // the summary's count, the files in the directory (audio.json among them)
    };
    const TCase cases[] = {
        {DataPath("kdreams") + "/KDREAMS.MAP",
         "  pc: 28 (26 with data, 2 of no length)\n  adlib: 28 (28 with data)\n  digitised: 28 (0 with data)\n",
         "Chunks 26 and 27: PC speaker sounds of no length, their BIN files alone\n",
         "Exported 54 sounds and 0 songs: 111 files written, 0 failures, ", 111},
        {DataPath("wolf3d") + "/GAMEMAPS.WL1",
         "  digitised: 87 (0 with data, 1 holding only the \"!ID!\" marker)\n"
         "  music: 27 (11 with data, 16 stand-ins without events)\n",
         "Chunks 262, 265, 266, 267, 269, 271, 274, 276, 278, 279, 280, 281, 282, 283, 286 and 287: "
         "stand-ins of songs, without events, their BIN files alone\n",
         "Exported 174 sounds and 11 songs: 399 files written, 0 failures, ", 399},
    };
    for (const TCase& c : cases) {
        TExportRun run = Export({"info", c.Map});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_NE(run.Out.find(c.Info), std::string::npos) << run.Out;
        TTempDir dir;
        run = Export({"audio", c.Map, dir.path()});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(run.Out.starts_with(c.Notes + c.Summary)) << run.Out;
        EXPECT_TRUE(run.Out.ends_with(" s\n")) << run.Out;
        EXPECT_EQ(Files(dir.path()).size(), c.Files) << c.Map;
    }
}

TEST(AudioCommands, EditedSoundAndSongComeBackAsExactlyThoseChanges) {
    QUILL_NEEDS_DATA("wolf3d");
    const std::string game = DataPath("wolf3d");
    TTempDir exported, out, copy, again;
    ASSERT_EQ(Export({"audio", game + "/GAMEMAPS.WL1", exported.path()}).Status, 0);
    // PC speaker sound 3 one octave higher (its divisors halved).
    std::vector<uint8_t> pc = ReadFileBytes(exported / "CHUNK 3 HEARTBEATSND.BIN");
    for (size_t i = 6; i < pc.size(); ++i) pc[i] = uint8_t(pc[i] / 2);
    WriteFileBytes(exported / "CHUNK 3 HEARTBEATSND.BIN", pc);
    // The first song cut to its first 100 events, as a type-0 IMF file.
    const std::vector<uint8_t> song = ReadFileBytes(exported / "CHUNK 261 CORNER.WLF");
    ASSERT_GE(song.size(), 402u);
    std::vector<uint8_t> cut(404, 0);
    std::copy_n(song.begin() + 2, 400, cut.begin() + 4);
    WriteFileBytes(exported / "CHUNK 261 CORNER.WLF", cut);
    TExportRun run = Export({"audio-import", game + "/GAMEMAPS.WL1", exported.path(), out.path()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Changed: " + exported / "CHUNK 3 HEARTBEATSND.BIN"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Changed: " + exported / "CHUNK 261 CORNER.WLF"), std::string::npos) << run.Out;

    for (const auto& e : fs::directory_iterator(game))
        fs::copy_file(e.path(), fs::path(copy.path()) / e.path().filename());
    for (const auto& e : fs::directory_iterator(out.path()))
        fs::copy_file(e.path(), fs::path(copy.path()) / e.path().filename(), fs::copy_options::overwrite_existing);
    ASSERT_EQ(Export({"audio", copy / "GAMEMAPS.WL1", again.path()}).Status, 0);
    const auto before = Files(exported.path()), after = Files(again.path());
    for (const auto& [name, bytes] : after) {
        // The list of chunks follows the song's new count of events.
        if (name.starts_with("CHUNK 3 ") || name.starts_with("CHUNK 261 ") || name == "audio.json") continue;
        EXPECT_TRUE(before.count(name) && bytes == before.at(name)) << name;
    }
    EXPECT_TRUE(after.at("CHUNK 3 HEARTBEATSND.BIN") == pc);
    // The song's events are those of the type-0 file (its first word an
    // event that writes 0 to register 0); the chunk keeps its trailer.
    const std::vector<uint8_t> songBin = after.at("CHUNK 261 CORNER.BIN");
    ASSERT_GE(songBin.size(), 406u);
    EXPECT_EQ(songBin[0] | songBin[1] << 8, 404);
    EXPECT_TRUE(std::equal(songBin.begin() + 2, songBin.begin() + 406, cut.begin()));
    EXPECT_EQ(songBin.size() - 406, before.at("CHUNK 261 CORNER.BIN").size() - 2 - (song[0] | song[1] << 8));
    EXPECT_LT(after.at("CHUNK 261 CORNER.WAV").size(), before.at("CHUNK 261 CORNER.WAV").size());
}

TEST(AudioCommands, RefusalsWriteNothing) {
    QUILL_NEEDS_DATA("keen4-files", "cat3d");
    const std::string game = DataPath("keen4-files");
    const std::string map = game + "/GAMEMAPS.CK4";
    TTempDir exported;
    ASSERT_EQ(Export({"audio", map, exported.path()}).Status, 0);
    struct TCase {
        const char* What;
        const char* File;
        std::vector<uint8_t> Bytes;
        std::string Error;
    };
    // Two samples of 8-bit mono PCM at 8000 Hz.
    const std::vector<uint8_t> wav = {
        'R', 'I',  'F',  'F', 38, 0,    0,    0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0, 0, 0, 1, 0,    1,
        0,   0x40, 0x1F, 0,   0,  0x40, 0x1F, 0, 0,   1,   0,   8,   0,   'd', 'a', 't', 'a', 2, 0, 0, 0, 0x90, 0x70};
    const TCase cases[] = {
        {"a chunk the archive lacks", "CHUNK 162.BIN", {0}, "CHUNK 162.BIN: the audio archive has no chunk 162"},
        {"a sound shorter than its length",
         "CHUNK 0 SND_WORLDWALK1.BIN",
         {200, 0, 0, 0, 1, 0, 9, 9},
         "CHUNK 0 SND_WORLDWALK1.BIN: the PC speaker sound has 2 of its 200 steps"},
        {"an IMF file cut short",
         "CHUNK 157 VEGGIES_MUS.IMF",
         {0x10, 0x27, 1, 2},
         "CHUNK 157 VEGGIES_MUS.IMF: the IMF file has 2 of the 10000 bytes"},
        // (Chunk 104, the first digitised placeholder, is empty: the export wrote no file of it.)
        {"a file named after another sound",
         "CHUNK 104 SND_JUMP.BIN",
         {0},
         "CHUNK 104 SND_JUMP.BIN: chunk 104 is SND_WORLDWALK1, not SND_JUMP"},
        {"a changed AdLib WAV", "CHUNK 54 SND_JUMP.WAV", wav,
         "CHUNK 54 SND_JUMP.WAV: not read: it is no longer the rendering of an AdLib sound that the export wrote to "
         "listen to, and an AdLib sound is not made from a WAV; edit CHUNK 54 SND_JUMP.BIN instead"},
        {"both spellings of one file",
         "CHUNK 0.BIN",
         {0},
         "CHUNK 0 SND_WORLDWALK1.BIN and CHUNK 0.BIN are one file of the export in two spellings"},
    };
    for (const TCase& c : cases) {
        TTempDir dir, parent;
        for (const auto& e : fs::directory_iterator(exported.path()))
            fs::copy_file(e.path(), fs::path(dir.path()) / e.path().filename());
        WriteFileBytes(dir / c.File, c.Bytes);
        const TExportRun run = Export({"audio-import", map, dir.path(), parent / "out"});
        EXPECT_EQ(run.Status, 1) << c.What;
        EXPECT_NE(run.Err.find(c.Error), std::string::npos) << c.What << ": " << run.Err;
        EXPECT_EQ(run.Out, "") << c.What;
        EXPECT_FALSE(fs::exists(parent / "out")) << c.What;
    }
    TExportRun run = Export({"audio-import", map, exported.path(), game});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("is the game's own directory"), std::string::npos) << run.Err;
    // Catacomb 3-D ships no audio files.
    TTempDir none;
    run = Export({"audio", DataPath("cat3d") + "/GAMEMAPS.C3D", none.path()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("the game has no audio archive"), std::string::npos) << run.Err;
}

}  // namespace
