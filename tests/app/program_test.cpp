// The program itself, run under the scripted platform: no display, dialogs
// answered from the script and printed to standard output, log.txt written
// beside the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "child_process.h"
#include "test_support.h"

namespace {
const std::string kProgram = QUILLMAP_PROGRAM;
// Every run shares this directory: the program writes log.txt here and RunProgram deletes and
// reads it, so two of these tests must not run against it at once.
const std::string kProgramDir = std::filesystem::path(kProgram).parent_path().string();
const std::string kExpected = std::string(QUILLMAP_TEST_DIR) + "/expected/";

struct TProgramRun {
    int Status = -1;
    std::string Out;
    std::string Log;  // "" when no log.txt was written
    std::string Report() const { return Log + "--- stdout\n" + Out + "--- exit " + std::to_string(Status) + "\n"; }
};

std::string Normalise(std::string text, const std::string& dir) {
    for (size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at))
        text.replace(at, dir.size(), "<dir>");
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const char* stamp : {"Created: ", "Closed: "})
            if (line.rfind(stamp, 0) == 0) line = std::string(stamp) + "<date>";
        out += line + "\n";
    }
    return out;
}

// Runs the program from `cwd` with the given script and argument.
TProgramRun RunProgram(const TTempDir& game, const std::string& script, const std::string& arg,
                       const std::string& cwd = "/") {
    TTempDir scratch;
    WriteFileBytes(scratch / "script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    std::filesystem::remove(kProgramDir + "/log.txt");
    std::vector<std::string> argv{kProgram};
    if (!arg.empty()) argv.push_back(arg);
    const TChildRun child =
        RunChild(argv, {.Cwd = cwd, .Env = {{"QUILLMAP_SCRIPT", scratch / "script.txt"}}, .MergeErr = true});
    TProgramRun run;
    run.Status = child.Status;
    run.Out = Normalise(child.Out, game.path());
    if (std::filesystem::exists(kProgramDir + "/log.txt"))
        run.Log = Normalise(ReadFileText(kProgramDir + "/log.txt"), game.path());
    return run;
}

void CopyKeen4(const TTempDir& dir) {
    for (const char* name : {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4", "KEEN4E.EXE"})
        std::filesystem::copy_file(DataPath(std::string("keen4/") + name), dir / name);
}

TEST(Program, Keen4AsShippedReachesTheViewer) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir game;
    CopyKeen4(game);
    TProgramRun run = RunProgram(game, "answer ok   # the built-in TileInfo\n", game / "GAMEMAPS.CK4");
    EXPECT_EQ(DiffWithExpectedFile(run.Report(), kExpected + "program_keen4.txt"), "");
}

// "quillmap GAMEMAPS.CK4" typed in the game's folder opens the game there;
// a relative path that names no file where it was typed is taken from the
// program's directory, as before.
TEST(Program, RelativeMapPathIsTakenFromWhereItWasTypedThenFromTheProgramDirectory) {
    QUILL_NEEDS_DATA("keen4");
    {
        TTempDir game;
        CopyKeen4(game);
        TProgramRun run = RunProgram(game, "answer ok\n", "GAMEMAPS.CK4", game.path());
        EXPECT_EQ(run.Status, 0) << run.Report();
        EXPECT_NE(run.Log.find("GAMEMAPS file is \"<dir>/GAMEMAPS.CK4\""), std::string::npos) << run.Log;
        EXPECT_EQ(run.Out.find("file | "), std::string::npos) << run.Out;
    }
    TTempDir game;
    CopyKeen4(game);
    const std::string relative = std::filesystem::relative(game / "GAMEMAPS.CK4", kProgramDir).string();
    // From an empty folder deep enough that the path names no file there.
    TTempDir deep;
    const std::string cwd = deep / "a/b/c/d/e/f/g/h/i/j/k/l";
    std::filesystem::create_directories(cwd);
    TProgramRun run = RunProgram(game, "answer ok\n", relative, cwd);
    // The log is normalised: the game directory inside the relative path reads <dir>.
    const std::string logged = Normalise(relative, game.path());
    EXPECT_NE(run.Log.find("GAMEMAPS file is \"" + logged.substr(0, logged.size() - 1) + "\""), std::string::npos)
        << run.Log;
    EXPECT_NE(run.Log.find("MAPHEAD sez:"), std::string::npos) << run.Log;
}

TEST(Program, CancelledRequesterLeavesNoLog) {
    TTempDir game;
    TProgramRun run = RunProgram(game, "answer-file cancel\n", "");
    EXPECT_EQ(run.Status, 1);  // no map file: the start failed
    EXPECT_EQ(run.Log, "");
    // The requester offers the map files first.
    EXPECT_EQ(run.Out,
              "file | Open a GAMEMAPS or MAPTEMP file ... | Map files:GAMEMAPS.*,MAPTEMP.*,*.MAP |  | cancel\n");
}

TEST(Program, RequesterAnswerAndMissingHeaderScan) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir game;
    CopyKeen4(game);
    // Without a configuration the executable is unknown: the scan runs.
    struct TConfigAside {
        const std::string Path = kProgramDir + "/Quillmap.INI";
        TConfigAside() { std::filesystem::rename(Path, Path + ".aside"); }
        ~TConfigAside() { std::filesystem::rename(Path + ".aside", Path); }
    };
    TProgramRun run;
    {
        TConfigAside aside;
        run = RunProgram(game, "answer-file " + game / "GAMEMAPS.CK4" + "\nanswer ok\nanswer cancel\n", "");
    }
    EXPECT_EQ(DiffWithExpectedFile(run.Report(), kExpected + "program_scan.txt"), "");
}
}  // namespace

namespace {
// Without X and Wayland (and no scripted platform) the viewer says there is
// no display, points at the batch tool, and ends with status 1 instead of
// running a window nobody sees.
TEST(Program, WithoutADisplayItSaysSoAndEnds) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir game, scratch;
    CopyKeen4(game);
    std::filesystem::remove(kProgramDir + "/log.txt");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u QUILLMAP_SCRIPT "
        "ASAN_OPTIONS=detect_leaks=0 timeout 60 '" +
        kProgram + "' '" + game / "GAMEMAPS.CK4" + "' > '" + scratch / "out.txt" + "' 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string out = ReadFileText(scratch / "out.txt");
    EXPECT_NE(out.find("ERROR: No display is available (neither X nor Wayland), so the viewer can't open its window.\n"
                       "quillmap-export writes the levels, graphics and game information without one.\n"),
              std::string::npos)
        << out;
    const std::string log = Normalise(ReadFileText(kProgramDir + "/log.txt"), game.path());
    EXPECT_NE(log.find("ERROR: No display is available"), std::string::npos) << log;
    EXPECT_EQ(log.find("GAMEMAPS file is"), std::string::npos) << log;
}
}  // namespace
