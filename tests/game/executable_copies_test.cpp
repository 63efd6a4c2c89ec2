// The copies of the header files inside the executable that identified the
// game, and the warning of loading when a file beside the map file is not
// that copy (the game reads the copy, quillmap the file).
#include <gtest/gtest.h>

#include <filesystem>

#include "game/executable_copies.h"
#include "game/load_game.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Answers Ask with yes so that loading runs through without a person. Tell drops its text, which
// is why the tests look for warnings in the captured log instead.
class TYesAnswers : public TGameAnswers {
public:
    void Tell(const std::string&, bool) override {}
    bool Ask(TGameQuestion, const std::string&) override { return true; }
    std::string ChooseTileInfoFile(const std::string&) override { return ""; }
    bool RememberFoundGame() override { return false; }
};

// Builds one flat game directory from a whole data set plus single files of other sets, so a test
// can alter a header without touching the shared data. copy_file refuses to overwrite, so an extra
// file must not share its name with a file of the set.
std::string Copy(const TTempDir& dir, const std::string& set, const std::vector<std::string>& extra = {}) {
    const std::string game = dir / "game";
    fs::create_directories(game);
    for (const auto& e : fs::directory_iterator(DataPath(set)))
        fs::copy_file(e.path(), game + "/" + e.path().filename().string());
    for (const std::string& f : extra) fs::copy_file(DataPath(f), game + "/" + fs::path(f).filename().string());
    return game;
}

struct TLoaded {
    TLoadedGame Game;
    std::string Log;
};

// The capture is made before LoadGame runs and its text is taken before it goes out of scope. The
// check is EXPECT and not ASSERT because gtest's ASSERT macros need a function that returns void.
TLoaded Load(const std::string& mapFile) {
    TLogCapture log;
    TLoaded l;
    TYesAnswers answers;
    EXPECT_TRUE(LoadGame(LoadConfiguration(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"), mapFile,
                         answers, l.Game));
    l.Log = log.Text();
    return l;
}

// Puts name, executable, position and size of each copy in one string, so that a single comparison
// covers their number, order and values, and a failure prints the whole list.
std::string Describe(const std::vector<TExecutableCopy>& copies) {
    std::string s;
    for (const auto& c : copies)
        s += c.Name + " " + c.Executable + " " + std::to_string(c.Position) + " " + std::to_string(c.Size) + "; ";
    return s;
}

TEST(ExecutableCopies, Keen4AsShippedWarnsAboutAMapHeaderBesideItThatTheGameDoesNotRead) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    TTempDir dir;
    const std::string game = Copy(dir, "keen4", {"keen4-files/MAPHEAD.CK4"});
    TLoaded same = Load(game + "/GAMEMAPS.CK4");
    // The numbers hang together: EGAHEAD at 147072 with 14256 bytes ends at 161328, where MAPHEAD
    // starts, and AUDIODCT at 230134 with 1024 bytes ends at 231158, where EGADICT starts.
    EXPECT_EQ(Describe(ExecutableCopies(same.Game)),
              "MAPHEAD.CK4 KEEN4E.EXE 161328 402; EGAHEAD.CK4 KEEN4E.EXE 147072 14256; "
              "EGADICT.CK4 KEEN4E.EXE 231158 1024; AUDIOHHD.CK4 KEEN4E.EXE 146416 652; "
              "AUDIODCT.CK4 KEEN4E.EXE 230134 1024; ");
    EXPECT_EQ(same.Log.find("WARNING: MAPHEAD.CK4"), std::string::npos) << same.Log;

    std::vector<uint8_t> maphead = ReadFileBytes(game + "/MAPHEAD.CK4");
    // Flipping a bit changes the byte whatever it held and leaves the length at 402, so only a
    // comparison of contents can notice it.
    maphead[2] ^= 0x10;
    WriteFileBytes(game + "/MAPHEAD.CK4", maphead);
    TLoaded differs = Load(game + "/GAMEMAPS.CK4");
    EXPECT_NE(differs.Log.find("WARNING: MAPHEAD.CK4 beside GAMEMAPS.CK4 differs from its copy in KEEN4E.EXE at "
                               "161328 (402 bytes), which the game itself reads"),
              std::string::npos)
        << differs.Log;
}

TEST(ExecutableCopies, FoundBySizeWhenEveryHeaderLiesBesideTheMapFile) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "wolf3d");
    // Nothing is read from the executable here: the game is known by its
    // files, and its executable by the size the kind section gives.
    TTempDir dir;
    const std::string game = Copy(dir, "keen4-files", {"keen4/KEEN4E.EXE"});
    TLoaded l = Load(game + "/GAMEMAPS.CK4");
    EXPECT_EQ(GameExecutable(l.Game).value_or(""), "KEEN4E.EXE");
    // The same number of copies as the first test lists, though the headers were loaded from files
    // this time.
    EXPECT_EQ(ExecutableCopies(l.Game).size(), 5u);
    EXPECT_TRUE(HeaderDisagreements(l.Game).empty());

    TTempDir wolf;
    TLoaded w = Load(Copy(wolf, "wolf3d") + "/GAMEMAPS.WL1");
    EXPECT_TRUE(ExecutableCopies(w.Game).empty());
}

}  // namespace
