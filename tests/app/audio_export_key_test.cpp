// F4 writes the game's sounds and songs beside its graphics, into audio/,
// with the files quillmap-export audio writes.
#include <gtest/gtest.h>

#include <set>

#include "app/level_grab.h"
#include "app/viewer.h"
#include "audio/audio_export.h"
#include "audio/audio_files.h"
#include "game/game_audio.h"
#include "test_support.h"
#include "viewer_test_support.h"

namespace {

// The same archive is exported twice, once by pressing F4 into out and once by calling ExportAudio
// into direct, and the two folders are compared.
TEST(ExportCommand, WritesTheAudioArchiveIntoItsFolder) {
    QUILL_NEEDS_DATA("kdreams");
    TTempDir out, direct;
    TLogCapture log;
    TViewerHarness h;
    h.SetLevel(2, 2, 1);
    h.state.Game.Graphics = std::make_shared<const TGraphics>();
    h.state.Game.MapDir = DataPath("kdreams") + "/";
    h.state.Game.Suffix = ".KDR";
    // The answer is queued before the iteration runs, since F4 asks for its directory within
    // ViewerIteration.
    h.Dialogs->Answers = {out.path()};
    h.Keys->Press(KEY_F4);
    ViewerIteration(h.state);

    const auto archive = LoadAudioArchive(FindGameAudioFiles(h.state.Game)).value();
    TWriteReport report;
    const auto layout = GameAudioLayout(h.state.Game, archive.ChunkCount());
    EXPECT_TRUE(ExportAudio(archive, layout, direct.path() + "/", report).empty());
    const std::set<std::string> files = FilesIn(out / "audio");
    EXPECT_EQ(files, FilesIn(direct.path()));
    // Two empty folders would also compare equal, so a few names known to belong to this archive
    // are asked for. They cover both WAV and BIN output and the JSON file.
    EXPECT_TRUE(files.count("CHUNK 0 KEENWALK1SND.WAV") && files.count("CHUNK 28 KEENWALK1SND.WAV") &&
                files.count("CHUNK 55 TICKSND.BIN") && files.count("audio.json"));
    for (const std::string& name : files)
        EXPECT_EQ(ReadFileBytes(out / ("audio/" + name)), ReadFileBytes(direct / name)) << name;
}

}  // namespace
