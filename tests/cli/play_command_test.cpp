// quillmap-export play: the playable copy (the game's files with what import
// would write from the edit folder), its DOSBox configuration starting the
// level through the game's own parameter, and the refusals: no DOSBox, a
// game whose program is unknown or missing, a level the map lacks, a map
// name that is no level's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "export_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// XDG_CACHE_HOME (and PATH when given) for the length of a case.
class TEnvironment {
public:
    TEnvironment(const std::string& cache, const char* path = nullptr) {
        Keep("XDG_CACHE_HOME", cache.c_str());
        if (path) Keep("PATH", path);
    }
    ~TEnvironment() {
        for (const auto& [name, value] : kept_)
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
    }

private:
    void Keep(const char* name, const char* value) {
        const char* old = std::getenv(name);
        kept_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value, 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

}  // namespace

TEST(PlayCommand, BuildsTheCopyWithTheEditsAndStartsTheLevel) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir dir;
    TEnvironment env(dir / "cache");
    const std::string map = DataPath("keen4/GAMEMAPS.CK4");
    ASSERT_EQ(Export({"tmx", map, dir / "edit", "--levels", "1"}).Status, 0);
    // An edit of level 1: its first background cell changed.
    const std::string tmx = dir / "edit/Level 1.tmx";
    std::string text = ReadFileText(tmx);
    const size_t data = text.find("<data encoding=\"csv\">\n");
    ASSERT_NE(data, std::string::npos);
    const size_t first = data + 22, comma = text.find(',', first);
    text.replace(first, comma - first, text.substr(first, comma - first) == "2" ? "3" : "2");
    WriteFileBytes(tmx, {text.begin(), text.end()});
    ASSERT_EQ(Export({"import", map, dir / "edit", dir / "imported"}).Status, 0);

    TExportRun run = Export({"play", map, "--map", tmx, "--level", "map", "--dosbox", "/bin/true"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string folder = dir / "cache/quillmap/play/keen4e_v14";
    EXPECT_NE(run.Out.find("Changed: Level 1\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Built a playable copy in " + folder + " (5 files; from EDITDIR: GAMEMAPS.CK4 MAPHEAD.CK4)"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("Starting DOSBox: KEEN4E.EXE /TEDLEVEL 1\n"), std::string::npos) << run.Out;
    // The copy holds what import writes, and the game's other files as they are.
    EXPECT_EQ(ReadFileBytes(folder + "/GAMEMAPS.CK4"), ReadFileBytes(dir / "imported/GAMEMAPS.CK4"));
    EXPECT_EQ(ReadFileBytes(folder + "/AUDIO.CK4"), ReadFileBytes(DataPath("keen4/AUDIO.CK4")));
    const std::string conf = ReadFileText(folder + ".conf");
    for (const char* line : {"cycles=fixed 30000\n", "fullscreen=false\n", "\nKEEN4E.EXE /TEDLEVEL 1\n"})
        EXPECT_NE(conf.find(line), std::string::npos) << line << conf;
    EXPECT_NE(conf.find("mount c \"" + folder + "\"\n"), std::string::npos) << conf;

    // With the map but without --level the game starts as shipped, with the edit.
    ASSERT_EQ(Export({"play", map, "--map", tmx, "--dosbox", "/bin/true"}).Status, 0);
    EXPECT_NE(ReadFileText(folder + ".conf").find("\nKEEN4E.EXE\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder + "/GAMEMAPS.CK4"), ReadFileBytes(dir / "imported/GAMEMAPS.CK4"));

    // Without an edit folder the copy is the game as it is.
    TExportRun shipped = Export({"play", map, "--dosbox", "/bin/true"});
    ASSERT_EQ(shipped.Status, 0) << shipped.Err;
    EXPECT_NE(ReadFileText(folder + ".conf").find("\nKEEN4E.EXE\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder + "/GAMEMAPS.CK4"), ReadFileBytes(map));
}

TEST(PlayCommand, Refusals) {
    QUILL_NEEDS_DATA("cat3d", "keen4");
    TTempDir dir;
    const struct {
        const char* name;
        std::vector<std::string> Args;
        const char* Path;  // PATH for the run; null: as it is
        const char* Says;
    } cases[] = {
        {"no DOSBox",
         {"play", DataPath("keen4/GAMEMAPS.CK4")},
         "/nonexistent",
         "DOSBox is not installed: install it (apt-get install dosbox) or pass --dosbox PATH"},
        {"a DOSBox given that is none",
         {"play", DataPath("keen4/GAMEMAPS.CK4"), "--dosbox", dir / "nothing"},
         nullptr,
         ": no such program"},
        {"the program missing",
         {"play", DataPath("cat3d/GAMEMAPS.C3D"), "--dosbox", "/bin/true"},
         nullptr,
         "holds no CAT3D.EXE, the program that starts Catacomb 3-D"},
        {"a level the map lacks",
         {"play", DataPath("keen4/GAMEMAPS.CK4"), "--level", "30", "--dosbox", "/bin/true"},
         nullptr,
         "the map file has no level 30"},
        {"a map that is no level's",
         {"play", DataPath("keen4/GAMEMAPS.CK4"), "--map", dir / "notes.tmx", "--level", "map"},
         nullptr,
         "not a level's map (named 'Level n.tmx')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEnvironment env(dir / "cache", c.Path);
        TExportRun run = Export(c.Args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out.find("Starting DOSBox"), std::string::npos) << run.Out;
    }
}
