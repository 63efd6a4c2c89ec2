// Damaged game files that used to mislead: each start-up now names what
// could not be read, and a graphics header of illegal size ends the way a
// game without tile graphics does.
#include <gtest/gtest.h>

#include "app/viewer.h"
#include "game/executables.h"
#include "platform/dialogs.h"
#include "platform/software_video.h"
#include "startup_test_support.h"

namespace {
// Each case spoils one dictionary in an otherwise unchanged copy of the game. The same sentence
// must then turn up in the log's ERROR line, in the log's list of unreadable files and in the
// question put to the user.
TEST(DamagedFiles, ADictionaryCutShortIsNamedNotTheMapHeader) {
    QUILL_NEEDS_DATA("keen4-files");
    struct TCase {
        const char* File;
        size_t size;
        const char* Named;
    } cases[] = {
        {"EGADICT.CK4", 1019, "EGADICT.CK4 beside the map file ends too early"},
        {"MAPDICT.CK4", 10, "MAPDICT.CK4 beside the map file ends too early"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TGameDir dir;
        CopyKeen4Files(dir);
        // Written after the copy, so that the short file is the one that stays in the directory.
        dir.Write(c.File, std::vector<uint8_t>(c.size, 1));
        TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
        EXPECT_FALSE(run.HandedOver);
        EXPECT_NE(run.Log.find("ERROR: " + std::string(c.Named) + "!\n"), std::string::npos) << run.Log;
        EXPECT_NE(run.Log.find("The game's files could not be read:\n  " + std::string(c.Named) + "\n"),
                  std::string::npos)
            << run.Log;
        // The text must be absent: a bad dictionary must not be reported as a MAPHEAD that failed
        // to load.
        EXPECT_EQ(run.Log.find("MAPHEAD was NOT loaded!"), std::string::npos) << run.Log;
        // The recorded dialogs spell a line break as a backslash and an n, hence the doubled
        // backslash here, while the log holds real line breaks.
        EXPECT_NE(run.Dialogs.find("I couldn't read these files of the game:\\n" + std::string(c.Named) + "\\n"),
                  std::string::npos)
            << run.Dialogs;
        EXPECT_EQ(run.Dialogs.find("I couldn't load the MAPHEAD file"), std::string::npos) << run.Dialogs;
    }
}

// A game section whose dictionary range cannot be read: the log and the
// question name the keys, their values and the executable.
TEST(DamagedFiles, AnUnreadableConfiguredRangeIsNamedWithItsFile) {
    QUILL_NEEDS_DATA("keen4-files");
    // The cases are a start before the file, an end behind it (100 + 100000) and a range without
    // its size key, which the message reports as -1.
    struct TCase {
        const char* Keys;
        const char* Named;
    } cases[] = {
        {"xgadict_pos = -1000\nxgadict_siz = 1024\n",
         "EGADICT: xgadict_pos = -1000 and xgadict_siz = 1024 of section \"SYNTH\" start before the beginning of "
         "synth.exe"},
        {"xgadict_pos = 100\nxgadict_siz = 100000\n",
         "EGADICT: xgadict_pos = 100 and xgadict_siz = 100000 of section \"SYNTH\" run past the end of synth.exe"},
        {"xgadict_pos = 100\n",
         "EGADICT: xgadict_pos = 100 and xgadict_siz = -1 of section \"SYNTH\" hold no bytes of "
         "synth.exe"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Keys);
        // An executable holding keen4-files' map and graphics headers; the dictionary range comes from the case.
        std::vector<uint8_t> exe(100, 'x');
        std::string section = "[SYNTH]\nname = Synthetic\n" + std::string(c.Keys);
        for (const auto& [key, file] : {std::pair{"maphead", "MAPHEAD.CK4"}, std::pair{"xgahead", "EGAHEAD.CK4"}}) {
            const auto bytes = ReadFileBytes(DataPath(std::string("keen4-files/") + file));
            // The position is the executable's size before the header is appended. MAPHEAD
            // therefore starts at 100, right behind the filler, and EGAHEAD at 100 plus the size
            // of MAPHEAD.
            section += std::string(key) + "_pos = " + std::to_string(exe.size()) + "\n" + key +
                       "_siz = " + std::to_string(bytes.size()) + "\n";
            exe.insert(exe.end(), bytes.begin(), bytes.end());
        }
        TGameDir dir;
        // Neither the two headers nor the EGADICT are copied, so the start-up depends on the
        // ranges in synth.exe for them.
        dir.CopyFrom("keen4-files", {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "GFXINFOE.CK4"});
        dir.Write("synth.exe", exe);
        // The section is chosen by the executable's size, so this line can only be built once both
        // headers have been appended.
        const std::string config = "[E.CK4]\n" + std::to_string(exe.size()) + " = SYNTH\n" + section;
        TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {"cancel"}, config);
        EXPECT_FALSE(run.HandedOver);
        const std::string size = " (" + std::to_string(exe.size()) + " bytes)";
        std::string logged = c.Named;
        // Only the log's ERROR line puts the file name in quotes. The name is the last thing in
        // the sentence, so rfind meets it there, and 9 is its length. The size in brackets follows
        // the closing quote.
        logged.replace(logged.rfind("synth.exe"), 9, "\"synth.exe\"");
        EXPECT_NE(run.Log.find("ERROR: Couldn't extract " + logged + size + "!\n"), std::string::npos) << run.Log;
        EXPECT_NE(run.Log.find("  " + std::string(c.Named) + size + "\n"), std::string::npos) << run.Log;
        EXPECT_NE(run.Dialogs.find("\\n" + std::string(c.Named) + size + "\\n"), std::string::npos) << run.Dialogs;
        EXPECT_EQ(run.Dialogs.find("I couldn't load the MAPHEAD file"), std::string::npos) << run.Dialogs;
    }
}

// A graphics header that fits no entry width: its loader's message, then
// the start-up hands over and the viewer ends as without tile graphics.
TEST(DamagedFiles, AGraphicsHeaderOfIllegalSizeEndsAsWithoutTileGraphics) {
    QUILL_NEEDS_DATA("keen4-files");
    TGameDir dir;
    CopyKeen4Files(dir);
    dir.Write("EGAHEAD.CK4", std::vector<uint8_t>(10, 0));
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
    // Unlike the unreadable dictionaries, this damage does not stop the start-up, so the state can
    // be taken on to the viewer's own steps below.
    ASSERT_TRUE(run.HandedOver);
    EXPECT_NE(run.Dialogs.find("ERROR: EGAHEAD has illegal file size!"), std::string::npos) << run.Dialogs;

    auto video = std::make_shared<TSoftwareVideo>();
    SetVideoDevice(video);
    video->Open(320, 200, 0, 0);
    // A fresh recorder keeps the start-up's dialogs, checked above through run.Dialogs, out of the
    // count made at the end.
    auto dialogs = std::make_shared<TRecordingDialogs>();
    SetDialogService(dialogs);
    // Starts as true, so that the check below passes only if BuildViewerImages itself returned
    // false.
    bool built = true;
    std::string log;
    {
        TLogCapture capture;
        LoadLevel(run.state);
        built = BuildViewerImages(run.state);
        // Copied while the capture is still alive, because the checks come after its scope has
        // ended.
        log = capture.Body();
    }
    // Both services are shared by the whole process, so they are taken out before the checks: a
    // failing ASSERT returns at once and would leave them set for the next test. The local pointer
    // keeps the recorder readable.
    SetDialogService(nullptr);
    SetVideoDevice(nullptr);
    EXPECT_FALSE(built);
    EXPECT_NE(log.find("Trying to read tile graphics... ERROR!\n"
                       "No tile graphics? Displaying maps without them is pointless. Goodbye!\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Trying to read tile graphics... done."), std::string::npos) << log;
    // An ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Shown[0].Text, "ERROR: Couldn't load tile graphics!");
}
}  // namespace
