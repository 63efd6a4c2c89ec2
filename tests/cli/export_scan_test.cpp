// quillmap-export on games that no configured section describes: the scan
// command prints the working game section; the other commands use it
// without asking, or, with --no-scan, end as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/export_commands.h"
#include "synthetic_games.h"
#include "export_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using TScanRun = TExportRun;
TExportRun Export(std::vector<std::string> args, const std::string& config) {
    return ::Export(std::move(args), {.Config = config});
}

std::string Shipped() { return ReadFileText(QUILLMAP_CONFIG_FILE); }

// The shipped configuration without Keen 4's kind key and game section.
std::string WithoutKeen4(const TTempDir& dir) {
    std::string text = Shipped();
    text.replace(text.find("263488 = KEEN4E_V14"), 19, "");
    text.replace(text.find("[KEEN4E_V14]"), 12, "[NOT_KEEN4]");
    WriteFileBytes(dir / "Quillmap.INI", std::vector<uint8_t>(text.begin(), text.end()));
    return dir / "Quillmap.INI";
}

// The shipped configuration whose Keen 4 section places neither the audio
// header nor the dictionary and states no audio layout but the game's name
// and its songs' rate, which the chunks cannot tell.
std::string WithoutKeen4Audio(const TTempDir& dir) {
    std::istringstream in(Shipped());
    std::string text, line, section;
    while (std::getline(in, line)) {
        if (line.starts_with("[")) section = line.substr(0, line.find(']') + 1);
        const bool layout = line.starts_with("audio_") && !line.starts_with("audio_game") &&
                            !line.starts_with("audio_music_hz") && !line.starts_with("audio_source");
        if (section == "[KEEN4E_V14]" && (line.starts_with("audiohead_") || line.starts_with("audiodict_") || layout))
            continue;
        text += line + "\n";
    }
    WriteFileBytes(dir / "Quillmap.INI", std::vector<uint8_t>(text.begin(), text.end()));
    return dir / "Quillmap.INI";
}

void CopyKeen4(const TTempDir& dir) {
    for (const char* name : {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4", "KEEN4E.EXE"})
        fs::copy_file(DataPath(std::string("keen4/") + name), dir / name);
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An executable that the configuration knows by its size: the printed
// section keeps the configured section's name, object table and plane roles
// beside the positions the scan found.
TEST(ExportScan, ScanOfAKnownExecutableKeepsWhatTheGameIsKnownAs) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir game;
    CopyKeen4(game);
    const TScanRun run = Export({"scan", game / "GAMEMAPS.CK4"}, QUILLMAP_CONFIG_FILE);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("[SCANNED_KEEN4E_263488]\nname = Commander Keen 4 v1.4 (shareware)\nxgadict_pos = 231158\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("\nsprite_section = KEEN4_OBJECTS\n"), std::string::npos) << run.Out;
}

TEST(ExportScan, ScanPrintsTheWorkingSection) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir game, config;
    CopyKeen4(game);
    const TScanRun run = Export({"scan", game / "GAMEMAPS.CK4"}, WithoutKeen4(config));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_NE(run.Out.find("File \"KEEN4E.EXE\" (263488 bytes):\nTrying the candidates the scan found:\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("  DICT at 230134 with the xGAHEAD at 147072: refused, chunk 0 does not expand to the "
                           "length it states.\n"),
              std::string::npos);
    EXPECT_NE(run.Out.find("The game section that works (add it to Quillmap.INI):\n\n[E.CK4]\n263488 = "
                           "SCANNED_KEEN4E_263488\n\n[SCANNED_KEEN4E_263488]\nname = KEEN4E.EXE (found by the scan)\n"
                           "xgadict_pos = 231158\nxgadict_siz = 1024\nxgahead_pos = 147072\nxgahead_siz = 14256\n"),
              std::string::npos)
        << run.Out;
    // The printed section, pasted into a configuration, opens the game.
    const std::string section = run.Out.substr(run.Out.find("[E.CK4]"));
    WriteFileBytes(config / "pasted.ini", std::vector<uint8_t>(section.begin(), section.end()));
    TTempDir out;
    const TScanRun levels =
        Export({"levels", game / "GAMEMAPS.CK4", out.path(), "--levels", "0", "--no-scan"}, config / "pasted.ini");
    EXPECT_EQ(levels.Status, 0) << levels.Err;
    EXPECT_EQ(Names(out.path()), std::vector<std::string>{"Level 0.png"});
}

// Keen 4 known by its executable but not where the executable keeps the
// audio header and dictionary: the scan finds them, and with its section
// the audio export is the one of the game's external files, the layout told
// from the chunks.
TEST(ExportScan, AudioHeadersFoundInTheExecutableExportAsTheExternalFiles) {
    QUILL_NEEDS_DATA("keen4-files");
    TTempDir game, config, found, external;
    CopyKeen4(game);
    const std::string ini = WithoutKeen4Audio(config);
    const TScanRun before = Export({"audio", game / "GAMEMAPS.CK4", found.path()}, ini);
    EXPECT_EQ(before.Status, 1);
    EXPECT_NE(before.Err.find("AUDIOHHD.CK4: not found beside " + game / "AUDIO.CK4" +
                              ", nor does the game section place it in an executable (the scan of the executables "
                              "looks for it there)\n"),
              std::string::npos)
        << before.Err;
    EXPECT_TRUE(Names(found.path()).empty());

    const TScanRun scan = Export({"scan", game / "GAMEMAPS.CK4"}, ini);
    ASSERT_EQ(scan.Status, 0) << scan.Err;
    EXPECT_NE(scan.Out.find("\naudiohead_pos = 146416\naudiohead_siz = 652\naudiodict_pos = 230134\n"
                            "audiodict_siz = 1024\n"),
              std::string::npos)
        << scan.Out;
    EXPECT_NE(scan.Out.find("\naudio_game = Commander Keen 4\n"), std::string::npos) << scan.Out;
    // The printed section appended to the configuration, as a user pastes it.
    std::string text = ReadFileText(ini) + "\n" + scan.Out.substr(scan.Out.find("[E.CK4]"));
    WriteFileBytes(config / "pasted.ini", std::vector<uint8_t>(text.begin(), text.end()));
    const TScanRun after = Export({"audio", game / "GAMEMAPS.CK4", found.path()}, config / "pasted.ini");
    ASSERT_EQ(after.Status, 0) << after.Err;
    const TScanRun shipped =
        Export({"audio", DataPath("keen4-files") + "/GAMEMAPS.CK4", external.path()}, QUILLMAP_CONFIG_FILE);
    ASSERT_EQ(shipped.Status, 0) << shipped.Err;
    // The pasted section states the layout but not the sounds' names, which
    // the shipped one gives: the same files, named by number alone ("CHUNK 2
    // SND_JUMP.BIN" as "CHUNK 2.BIN"), the IMF titles and the list of chunks
    // naming the chunks by number.
    const auto unnamed = [](const std::string& n) {
        const size_t space = n.find(' ', 6), dot = n.rfind('.');
        return n.starts_with("CHUNK ") && space != std::string::npos && space < dot ? n.substr(0, space) + n.substr(dot)
                                                                                    : n;
    };
    const std::vector<std::string> names = Names(external.path());
    std::vector<std::string> expected;
    for (const std::string& name : names) expected.push_back(unnamed(name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(found.path()), expected);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".WAV"); }), 110);
    for (const std::string& name : names) {
        if (!name.ends_with(".BIN") && !name.ends_with(".WAV")) continue;
        EXPECT_TRUE(ReadFileBytes(found / unnamed(name)) == ReadFileBytes(external / name)) << name;
    }
    const TScanRun info = Export({"info", game / "GAMEMAPS.CK4"}, config / "pasted.ini");
    EXPECT_NE(info.Out.find("  AUDIOHHD.CK4: from KEEN4E.EXE at position $00023BF0 (652 bytes)\n"), std::string::npos)
        << info.Out;
}

// Positions of another release: the copy is refused by what it lacks, and
// nothing is decoded with it.
TEST(ExportScan, AudioCopiesThatAreNoHeaderOrDictionaryAreRefused) {
    QUILL_NEEDS_DATA("keen4", "keen4-files");
    TTempDir game;
    CopyKeen4(game);
    const struct {
        const char* From;
        const char* To;
        std::string Why;
    } cases[] = {
        {"audiohead_pos = 146416", "audiohead_pos = 146420",
         "AUDIOHHD.CK4 copied from KEEN4E.EXE at position 146420 (section KEEN4E_V14) is no audio header of "
         "AUDIO.CK4: its first chunk does not start at 0"},
        {"audiodict_pos = 230134", "audiodict_pos = 231158",
         "AUDIODCT.CK4 copied from KEEN4E.EXE at position 231158 (section KEEN4E_V14) is no audio dictionary of "
         "AUDIO.CK4: chunk 0 does not expand to the length it states in its stored bytes"},
    };
    for (const auto& c : cases) {
        TTempDir config, out;
        std::string text = Shipped();
        text.replace(text.find(c.From), std::string(c.From).size(), c.To);
        WriteFileBytes(config / "Quillmap.INI", std::vector<uint8_t>(text.begin(), text.end()));
        const TScanRun run = Export({"audio", game / "GAMEMAPS.CK4", out.path()}, config / "Quillmap.INI");
        EXPECT_EQ(run.Status, 1) << c.To;
        EXPECT_NE(run.Err.find(c.Why + " (the scan of the executables looks for it there)\n"), std::string::npos)
            << run.Err;
        EXPECT_TRUE(Names(out.path()).empty()) << c.To;
    }
}

TEST(ExportScan, OtherCommandsUseTheFoundGameWithoutAsking) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir game, config, found, configured;
    CopyKeen4(game);
    const TScanRun run =
        Export({"levels", game / "GAMEMAPS.CK4", found.path(), "--levels", "0-2"}, WithoutKeen4(config));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("No configured game fits: scanning the executables"), std::string::npos) << run.Err;
    // The ranges the viewer's question lists are printed too, without its buttons.
    EXPECT_NE(run.Err.find("Using the one working set the scan found. The scan found this game's data in the "
                           "executable \"KEEN4E.EXE\":\ngraphics dictionary at 231158 (1024 bytes)\n"
                           "graphics header at 147072 (14256 bytes)\nmap header at "),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Err.find("Click OK"), std::string::npos) << run.Err;
    // The same level images as with the shipped section but for the objects,
    // which follow the object table only the shipped section names: compare
    // the layers that do not show them.
    const TScanRun shipped = Export({"levels", game / "GAMEMAPS.CK4", configured.path(), "--levels", "0-2", "--layers"},
                                    QUILLMAP_CONFIG_FILE);
    TTempDir layers;
    const TScanRun again = Export({"levels", game / "GAMEMAPS.CK4", layers.path(), "--levels", "0-2", "--layers"},
                                  config / "Quillmap.INI");
    ASSERT_EQ(shipped.Status, 0);
    ASSERT_EQ(again.Status, 0);
    for (int level = 0; level <= 2; ++level)
        for (int plane : {0, 1}) {
            const std::string name = "Level " + std::to_string(level) + " Plane " + std::to_string(plane) + ".png";
            EXPECT_EQ(ReadFileBytes(configured / name), ReadFileBytes(layers / name)) << name;
        }
    // A batch run saves nothing.
    const char* home = std::getenv("XDG_CONFIG_HOME");
    if (home) {
        EXPECT_FALSE(fs::exists(std::string(home) + "/quillmap/Quillmap.INI"));
    }
}

TEST(ExportScan, NoScanEndsAsBefore) {
    QUILL_NEEDS_DATA("keen4");
    TTempDir game, config, out;
    CopyKeen4(game);
    const TScanRun run = Export({"info", game / "GAMEMAPS.CK4", "--no-scan"}, WithoutKeen4(config));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("I couldn't load the MAPHEAD file."), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("scanning"), std::string::npos);
    // No button to click on a command line: it says what it does instead.
    EXPECT_EQ(run.Err.find("Click OK"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("see if there are any files included in there.\nWith --no-scan the executables are not "
                           "scanned.\n"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(Export({"scan", game / "GAMEMAPS.CK4", "--no-scan"}, config / "Quillmap.INI").Status, 0);
}

TEST(ExportScan, SyntheticPackedGameOpensAndAGameWithoutExecutablesDoesNot) {
    const TSyntheticExeGame g = BuildSyntheticExeGame();
    TTempDir game, config, out, bare;
    ASSERT_TRUE(WriteSyntheticExeGame(g, game.path()));
    WriteFileBytes(config / "Quillmap.INI", {'[', 'v', ']', '\n'});
    const TScanRun info = Export({"info", game / "GAMEMAPS.DMO"}, config / "Quillmap.INI");
    EXPECT_EQ(info.Status, 0) << info.Err;
    EXPECT_NE(info.Out.find("GAME.EXE (found by the scan)"), std::string::npos) << info.Out;

    fs::copy_file(game / "GAMEMAPS.DMO", bare / "GAMEMAPS.DMO");
    fs::copy_file(game / "EGAGRAPH.DMO", bare / "EGAGRAPH.DMO");
    const TScanRun none = Export({"scan", bare / "GAMEMAPS.DMO"}, config / "Quillmap.INI");
    EXPECT_EQ(none.Status, 1);
    EXPECT_NE(none.Err.find("no single working set was found"), std::string::npos) << none.Err;
}

}  // namespace
