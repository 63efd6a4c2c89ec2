// Every file of an edit folder is read, or refused by name with exit status
// 1 and nothing written: names that only look like ours, numbers past the
// game's, files of the wrong kind for their chunk, songs at another rate,
// renderings that were changed, non-files of our names, an empty audio
// folder; and sounds and songs the game cannot play. An unrelated file is
// named once as not read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "export_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Without copy options copy_file throws if the target exists, so a case built with this adds a
// file and cannot silently replace one of the export's.
void Copy(const fs::path& dir, const std::string& from, const std::string& to) { fs::copy_file(dir / from, dir / to); }

// The audio export's files under the spelling without the chunk's name
// ("CHUNK 5 SND_WORMOUTHATTACK.BIN" as "CHUNK 5.BIN"), which names the same
// chunk, so that the cases below name the files by number alone.
void WithoutNames(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The search starts at 6, just past "CHUNK ", so it finds the blank after the number: in
        // "CHUNK 5 SND_WORMOUTHATTACK.BIN" that is position 7, and the new name is "CHUNK 5" plus
        // ".BIN".
        const size_t space = name.find(' ', 6), dot = name.rfind('.');
        // Names without a second blank, or with one only after the last dot, stay as they are.
        // That also covers an entry the iterator meets again after its renaming.
        if (!name.starts_with("CHUNK ") || space == std::string::npos || dot == std::string::npos || dot < space)
            continue;
        fs::rename(e.path(), dir / (name.substr(0, space) + name.substr(dot)));
    }
}

// A song file of the given bytes after a 16-bit length (0: a type-0 IMF
// file, events from its first byte).
void WriteSong(const fs::path& path, uint16_t length, size_t bytes) {
    // The length goes low byte first and need not match the bytes that follow: 37 with 40 gives a
    // 42-byte file that starts 25 00 in hexadecimal.
    std::vector<uint8_t> file{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    // The new size counts the two length bytes too. With length 0 and 4 bytes the file has 6, and
    // as a type-0 song all 6 count, which is 2 more than a multiple of 4.
    file.resize(2 + bytes, 0);
    WriteFileBytes(path, file);
}

TEST(EditFolderRefusals, EveryFileIsReadOrRefusedByName) {
    QUILL_NEEDS_DATA("keen4", "wolf3d");
    const std::string keen = DataPath("keen4/GAMEMAPS.CK4"), wolf = DataPath("wolf3d/GAMEMAPS.WL1");
    TTempDir exports;
    const std::string keenAudio = exports / "keen-audio", wolfAudio = exports / "wolf-audio",
                      wolfGraphics = exports / "wolf-graphics";
    // Each export is made once and copied for the cases that use it, so a failure here has to end
    // the test.
    ASSERT_EQ(Export({"audio", keen, keenAudio}).Status, 0);
    ASSERT_EQ(Export({"audio", wolf, wolfAudio}).Status, 0);
    // Refusals that suggest a file to edit still give the full name, such as CHUNK 70
    // SND_OPENDOOR.BIN, though the folder now holds only the short one.
    WithoutNames(keenAudio);
    WithoutNames(wolfAudio);
    ASSERT_EQ(Export({"graphics", wolf, wolfGraphics}).Status, 0);
    // The shared texts leave out what differs, and each case puts its own file name or length in
    // front. They are searched for as part of the output, so they may stop before the message
    // ends, as the bracket left open in the sequencer text shows.
    const std::string chunkRule =
        ": not read: these files are named 'CHUNK n NAME.BIN', '.WAV', '.IMF' or '.WLF' "
        "(NAME the chunk's, in upper case, or none: 'CHUNK n.BIN'), n without leading zeros, "
        "signs or blanks";
    const std::string levelRule =
        ": not read: level files are named 'Level n.tmx' or 'Level n.json', in this case, "
        "with n a level number in plain digits without leading zeros, signs or blanks";
    const std::string quarter =
        "is no multiple of 4, and the game's sequencer counts a song's length down by 4 bytes "
        "an event until it is exactly 0 (sqHackLen -= 4 in ID_SD.C";
    // Keen 4's chunk 5 is a PC speaker sound, 70 an AdLib sound, 150 a
    // digitised sound's placeholder, 156 a song; Wolfenstein 3-D's 261 a song.
    struct TCase {
        const char* What;
        // Map picks the game by its map file, and Exported is the export the edit starts from. The
        // level cases start empty, as one badly named file is enough for them.
        std::string Command, Map, Exported;  // exported "": an empty folder
        // Runs on the case's own copy of the export. Level 4294967297 is 2^32 + 1, so a reader
        // that kept only 32 bits would take it for level 1 instead of refusing it.
        std::function<void(const fs::path&)> Edit;
        // Also selects the stream searched for the message and whether the output folder must
        // exist.
        int Status;
        // The 80 % in the WLF refusal is 560 / 700: the delays are counted for 700 ticks a second
        // but played at 560.
        std::string message;  // on the error stream for a refusal, else on standard output
    } cases[] = {
        {"a leading zero", "audio-import", keen, keenAudio,
         [](const fs::path& d) { Copy(d, "CHUNK 5.BIN", "CHUNK 05.BIN"); }, 1, "CHUNK 05.BIN" + chunkRule},
        {"a sign", "audio-import", keen, keenAudio, [](const fs::path& d) { Copy(d, "CHUNK 5.BIN", "CHUNK +5.BIN"); },
         1, "CHUNK +5.BIN" + chunkRule},
        {"two blanks", "audio-import", keen, keenAudio,
         [](const fs::path& d) { Copy(d, "CHUNK 5.BIN", "CHUNK  5.BIN"); }, 1, "CHUNK  5.BIN" + chunkRule},
        {"a number no game reaches", "audio-import", keen, keenAudio,
         [](const fs::path& d) { Copy(d, "CHUNK 5.BIN", "CHUNK 1234567890.BIN"); }, 1,
         "CHUNK 1234567890.BIN: not read: no game has a file numbered 1234567890 (these files are named 'CHUNK n "
         "NAME.BIN', "
         "'.WAV', '.IMF' or '.WLF' (NAME the chunk's, in upper case, or none: 'CHUNK n.BIN'))"},
        {"a chunk past the archive's", "audio-import", keen, keenAudio,
         [](const fs::path& d) { Copy(d, "CHUNK 5.BIN", "CHUNK 999.BIN"); }, 1,
         "CHUNK 999.BIN: the audio archive has no chunk 999 (it has 162)"},
        {"a changed WAV of an AdLib sound", "audio-import", keen, keenAudio,
         [](const fs::path& d) {
             // CHUNK 70.WAV is already in the export, so the copy needs overwrite_existing. The
             // new content is a WAV the export itself wrote, but for another chunk, so it is no
             // rendering of sound 70.
             fs::copy_file(d / "CHUNK 5.WAV", d / "CHUNK 70.WAV", fs::copy_options::overwrite_existing);
         },
         1,
         "CHUNK 70.WAV: not read: it is no longer the rendering of an AdLib sound that the export wrote to listen to, "
         "and an AdLib sound is not made from a WAV; edit CHUNK 70 SND_OPENDOOR.BIN instead"},
        {"a text file as a song's WAV", "audio-import", keen, keenAudio,
         [](const fs::path& d) {
             // Here the file is not a WAV at all, yet the refusal gives the same reason, that it
             // is no longer the rendering, and names both forms in which a song can be edited.
             WriteFileBytes(d / "CHUNK 156.WAV", {'h', 'i', '\n'});
         },
         1,
         "CHUNK 156.WAV: not read: it is no longer the rendering of a song that the export wrote to listen to, and a "
         "song is not made from a WAV; edit CHUNK 156 SHADOWS_MUS.IMF or CHUNK 156 SHADOWS_MUS.BIN instead"},
        {"a WAV of a chunk the export writes none of", "audio-import", keen, keenAudio,
         [](const fs::path& d) { Copy(d, "CHUNK 70.WAV", "CHUNK 150.WAV"); }, 1,
         "CHUNK 150.WAV: not read: the export writes no WAV of chunk 150 (the placeholder of a digitised sound or an "
         "empty chunk), so it holds no edit of it; edit CHUNK 150 SND_SLUGPOO.BIN instead"},
        {"an IMF file of a sound", "audio-import", keen, keenAudio,
         [](const fs::path& d) { Copy(d, "CHUNK 5.BIN", "CHUNK 5.IMF"); }, 1,
         "CHUNK 5.IMF: not read: chunk 5 is a PC speaker sound, and only a song is read from an IMF or WLF file; edit "
         "CHUNK 5 SND_WORMOUTHATTACK.BIN instead"},
        {"a Keen song as a 700 Hz file", "audio-import", keen, keenAudio,
         [](const fs::path& d) { fs::rename(d / "CHUNK 156.IMF", d / "CHUNK 156.WLF"); }, 1,
         "CHUNK 156.WLF: not read: a .WLF file is timed at 700 Hz, and Commander Keen 4 plays its songs at 560 Hz, so "
         "the song would play at 80 % of its speed; convert its delays to 560 Hz and save it as CHUNK 156 "
         "SHADOWS_MUS.IMF"},
        {"a Wolfenstein 3-D song as a 560 Hz file", "audio-import", wolf, wolfAudio,
         [](const fs::path& d) { fs::rename(d / "CHUNK 261.WLF", d / "CHUNK 261.IMF"); }, 1,
         "CHUNK 261.IMF: not read: a .IMF file is timed at 560 Hz, and Wolfenstein 3-D v1.4 plays its songs at 700 Hz"},
        {"a directory of a chunk's name", "audio-import", keen, keenAudio,
         [](const fs::path& d) { fs::remove(d / "CHUNK 0.BIN"), fs::create_directory(d / "CHUNK 0.BIN"); }, 1,
         "CHUNK 0.BIN: is a directory, not a file; the audio archive needs the file"},
        {"a FIFO of a chunk's name", "audio-import", keen, keenAudio,
         [](const fs::path& d) { fs::remove(d / "CHUNK 0.BIN"), ::mkfifo((d / "CHUNK 0.BIN").c_str(), 0600); }, 1,
         "CHUNK 0.BIN: is a named pipe (FIFO), not a file; the audio archive needs the file"},
        {"a dangling link of a chunk's name", "audio-import", keen, keenAudio,
         [](const fs::path& d) { fs::remove(d / "CHUNK 0.BIN"), fs::create_symlink(d / "gone", d / "CHUNK 0.BIN"); }, 1,
         "CHUNK 0.BIN: is a link to nothing (its target is missing); the audio archive needs the file"},
        {"an empty AUDIODIR", "audio-import", keen, "", [](const fs::path&) {}, 1,
         "holds no file of the audio export (files named 'CHUNK n.BIN', 'CHUNK n.IMF' or 'CHUNK n.WLF'); nothing to "
         "import"},
        {"two spellings of one song", "audio-import", keen, keenAudio,
         [](const fs::path& d) { Copy(d, "CHUNK 156.IMF", "chunk 156.imf"); }, 1,
         "CHUNK 156.IMF and chunk 156.imf are one file of the export in two spellings; keep the one to import"},
        {"a type-0 IMF file of 4n+2 bytes", "audio-import", keen, keenAudio,
         [](const fs::path& d) { WriteSong(d / "CHUNK 156.IMF", 0, 4); }, 1,
         "CHUNK 156.IMF: the song's length of 6 bytes " + quarter},
        {"a type-1 IMF file counting 37 bytes", "audio-import", keen, keenAudio,
         [](const fs::path& d) { WriteSong(d / "CHUNK 156.IMF", 37, 40); }, 1,
         "CHUNK 156.IMF: the song's length of 37 bytes " + quarter},
        {"a song's BIN of length 39", "audio-import", keen, keenAudio,
         [](const fs::path& d) { WriteSong(d / "CHUNK 156.BIN", 39, 40); }, 1,
         "CHUNK 156.BIN: the song's length of 39 bytes " + quarter},
        {"an AdLib instrument without sustain", "audio-import", keen, keenAudio,
         [](const fs::path& d) {
             std::vector<uint8_t> sound = ReadFileBytes(d / "CHUNK 70.BIN");
             // A failed assertion in this lambda leaves only the lambda, not the test: the import
             // then still runs, on the unedited folder.
             ASSERT_GT(sound.size(), 14u);
             // At least one sustain byte has to be set beforehand, or the refusal would not prove
             // that the edit caused it.
             ASSERT_NE(sound[12] | sound[13], 0);
             // The length takes 4 bytes and the priority 2, so the instrument starts at 6 and its
             // seventh and eighth bytes are at 12 and 13.
             sound[12] = sound[13] = 0;  // after the length, the priority and six bytes of the instrument
             WriteFileBytes(d / "CHUNK 70.BIN", sound);
         },
         1,
         "CHUNK 70.BIN: the sound's instrument has both sustain bytes 0, and the game quits with \"Bad instrument\" "
         "when it plays such a sound (SDL_ALPlaySound in ID_SD.C"},
        {"notes beside the chunks", "audio-import", keen, keenAudio,
         [](const fs::path& d) { WriteFileBytes(d / "notes.txt", {'n'}); }, 0,
         "notes.txt: not read: not a chunk of the audio export\n"},
        {"a sound past the page file's", "graphics-import", wolf, wolfGraphics,
         [](const fs::path& d) { Copy(d, "sound1.wav", "sound999.wav"); }, 1,
         "sound999.wav: not read: the page file has no page of that name (its export writes no such file)"},
        {"a wall past the page file's", "graphics-import", wolf, wolfGraphics,
         [](const fs::path& d) { Copy(d, "wall1.png", "wall9999.png"); }, 1,
         "wall9999.png: not read: the page file has no page of that name (its export writes no such file)"},
        {"a page file sound with a leading zero", "graphics-import", wolf, wolfGraphics,
         [](const fs::path& d) { Copy(d, "sound1.wav", "sound00.wav"); }, 1,
         "sound00.wav: not read: these files are named 'soundn.wav', n without leading zeros, signs or blanks"},
        {"a blank after a level's number", "import", keen, "",
         [](const fs::path& d) { WriteFileBytes(d / "Level 1 .tmx", {'<'}); }, 1, "Level 1 .tmx" + levelRule},
        {"a level number past 32 bits", "import", keen, "",
         [](const fs::path& d) { WriteFileBytes(d / "Level 4294967297.tmx", {'<'}); }, 1,
         "Level 4294967297.tmx" + levelRule},
        {"a full-width digit", "import", keen, "",
         [](const fs::path& d) { WriteFileBytes(d / "Level \xEF\xBC\x91.tmx", {'<'}); }, 1,
         "Level \xEF\xBC\x91.tmx" + levelRule},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A new folder for each case keeps edits and output apart. The path "out" is not created
        // here, so its existence afterwards tells what the import did.
        TTempDir dir;
        const fs::path in = dir / "in";
        // copy creates the target folder itself and takes the files directly inside the export,
        // without going into subfolders.
        if (c.Exported.empty()) fs::create_directories(in);
        else fs::copy(c.Exported, in);
        c.Edit(in);
        const TExportRun run = Export({c.Command, c.Map, in.string(), dir / "out"});
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        // A refusal is looked for on the error stream, the note about an unread file on standard
        // output. Both streams are printed on failure, since the text may have gone to the other
        // one.
        EXPECT_NE((c.Status ? run.Err : run.Out).find(c.message), std::string::npos) << run.Out << run.Err;
        // Holds both ways: a refused import must not leave even an empty output folder, and the
        // one case with status 0, the notes beside the chunks, must have written one.
        EXPECT_EQ(fs::exists(dir / "out"), c.Status == 0);
    }
}

}  // namespace
