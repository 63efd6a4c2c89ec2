// The registry of an edit folder: every name the exports write is claimed
// exactly, for every game of the data; anything else is named as not read,
// and what only looks like ours, two spellings of one file and a non-file
// where a file of ours belongs are refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "export_run.h"
#include "roundtrip/edit_folder.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// One byte is enough, since the cases here turn on names and file types, not on contents.
void Touch(const fs::path& p) { WriteFileBytes(p.string(), {1}); }

TEST(EditFolder, EveryExportedNameIsClaimed) {
    const char* const games[] = {"keen4/GAMEMAPS.CK4", "keen4-files/GAMEMAPS.CK4", "kdreams/KDREAMS.MAP",
                                 "wolf3d/GAMEMAPS.WL1", "cat3d/GAMEMAPS.C3D"};
    QUILL_NEEDS_DATA("keen4", "keen4-files", "kdreams", "wolf3d", "cat3d");
    for (const char* game : games) {
        SCOPED_TRACE(game);
        const std::string map = DataPath(game);
        TTempDir dir;
        // Pairs each export with the scope that has to claim its files. Both level formats are
        // read under the one scope Levels, so it has to know the names of both.
        struct TExport_ {
            const char* Command;
            TEditScope Scope;
        } exports[] = {{"tmx", TEditScope::Levels},
                       {"json", TEditScope::Levels},
                       {"graphics", TEditScope::Graphics},
                       {"audio", TEditScope::Audio}};
        for (const TExport_& e : exports) {
            SCOPED_TRACE(e.Command);
            const std::string out = dir / e.Command;
            const TExportRun run = Export({e.Command, map, out});
            // Catacomb 3-D ships no audio files: nothing to claim.
            if (std::string(e.Command) == "audio" && run.Status != 0 && !fs::exists(out + "/CHUNK 0.BIN")) continue;
            // The exemption above holds only if not even chunk 0 was written. An audio export that
            // failed after writing it, or a failure of another command, still ends the test here.
            ASSERT_EQ(run.Status, 0) << run.Err;
            TOutcome<TEditFolder> folder = ReadEditFolder(out, e.Scope, "OUT");
            ASSERT_TRUE(folder) << folder.error();
            EXPECT_EQ(folder->NotRead, std::vector<std::string>{});
            // With NotRead empty, equal counts also catch a name that is dropped without a word.
            // The empty braces are the end iterator, and directory_iterator counts only the top
            // level, not the contents of subfolders.
            EXPECT_EQ(folder->Entries.size(), static_cast<size_t>(std::distance(fs::directory_iterator(out), {})));
            for (const TEditEntry& entry : folder->Entries) EXPECT_TRUE(entry.Claim.Exact) << entry.Name;
        }
    }
}

TEST(EditFolder, WhatIsNotOursIsNamedAndWhatLooksLikeOursIsRefused) {
    struct TCase {
        const char* What;
        TEditScope Scope;
        // Fills an empty folder for the case. A FIFO has to be told by its type, as opening one to
        // read would wait for a writer.
        std::function<void(const fs::path&)> Make;
        std::string Refusal;  // "" when the folder is read
        std::vector<std::string> NotRead;
    } cases[] = {
        {"unrelated files",
         TEditScope::Levels,
         [](const fs::path& d) {
             Touch(d / "notes.txt");
             Touch(d / "Level 1.tmx");
             // Made last but expected first in NotRead, whose order is compared too, so that order
             // is not the one of creation. Level 1.tmx is absent from the list because it is
             // claimed.
             Touch(d / "graphics");  // a file, not the graphics folder
         },
         "",
         {"graphics: not read: not a level file, a Tiled tileset or one of its files, or the folder 'graphics' or "
          "'audio'",
          "notes.txt: not read: not a level file, a Tiled tileset or one of its files, or the folder 'graphics' or "
          "'audio'"}},
        {"a graphics name in the audio folder",
         TEditScope::Audio,
         [](const fs::path& d) { Touch(d / "CHUNK 3.TXT"); },
         "",
         {"CHUNK 3.TXT: not read: not a chunk of the audio export"}},
        {"leading zero",
         TEditScope::Audio,
         [](const fs::path& d) { Touch(d / "CHUNK 05.BIN"); },
         "CHUNK 05.BIN: not read: these files are named 'CHUNK n NAME.BIN', '.WAV', '.IMF' or '.WLF' (NAME the "
         "chunk's, in upper case, or none: 'CHUNK n.BIN'), n without leading zeros, signs or blanks",
         {}},
        {"two spellings of one chunk",
         TEditScope::Audio,
         [](const fs::path& d) {
             // The two names differ only in case, so this needs a file system that keeps them
             // apart; elsewhere the second Touch would write over the first and leave no pair to
             // refuse.
             Touch(d / "CHUNK 156.IMF");
             Touch(d / "chunk 156.imf");
         },
         "CHUNK 156.IMF and chunk 156.imf are one file of the export in two spellings; keep the one to import",
         {}},
        {"a FIFO of a chunk's name",
         TEditScope::Audio,
         [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "CHUNK 0.BIN").c_str(), 0600), 0); },
         "CHUNK 0.BIN: is a named pipe (FIFO), not a file; the audio archive needs the file",
         {}},
        {"a directory of a wall's name",
         TEditScope::Graphics,
         [](const fs::path& d) { fs::create_directory(d / "wall3.png"); },
         "wall3.png: is a directory, not a file; the page file needs the file",
         {}},
        {"a tileset as a dangling link",
         TEditScope::Levels,
         [](const fs::path& d) { fs::create_symlink(d / "gone", d / "masked.tsx"); },
         "masked.tsx: is a link to nothing (its target is missing); a file of that name belongs there",
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTempDir dir;
        c.Make(dir.path());
        // The label INDIR appears in none of the expected refusals, which begin with the name of
        // the file at fault.
        TOutcome<TEditFolder> folder = ReadEditFolder(dir.path(), c.Scope, "INDIR");
        if (!c.Refusal.empty()) {
            ASSERT_FALSE(folder);
            // The whole text is compared, not a part of it, so any change of wording fails here.
            // NotRead is not looked at, as a refusal yields no folder.
            EXPECT_EQ(folder.error(), c.Refusal);
            continue;
        }
        ASSERT_TRUE(folder) << folder.error();
        EXPECT_EQ(folder->NotRead, c.NotRead);
    }
}

}  // namespace
