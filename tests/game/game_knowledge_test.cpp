// What a run knows of the games comes from the configuration and the shipped
// one under it: a game added in a configuration, with its own file names and
// its audio layout, needs nothing else.
#include <gtest/gtest.h>

#include "config/ini.h"
#include "game/companion_files.h"
#include "game/game_audio.h"
#include "game/loaded_game.h"
#include "streams/memory_stream.h"

namespace {

TIniParserPtr IniOf(const std::string& text) {
    auto ini = std::make_shared<TIniParser>();
    TDynamicMemoryStream in;
    in.Write(text.data(), static_cast<int64_t>(text.size()));
    in.Seek(0);
    ini->LoadIniFile(TSource(in), true);
    return ini;
}

const std::string kNewGame =
    "[NEWGAME]\n"
    "map_file = Levels.NG\nfile_suffix = .ngd\nEGAGRAPH_file = PICTURES.NG\nAUDIO_file = SOUNDS.NG\n"
    "audio_chunks = 10\naudio_sounds = 2\naudio_songs = 3\n"
    "audio_pc_start = 0\naudio_adlib_start = 2\naudio_digi_start = 4\naudio_music_start = 7\n"
    "audio_music_hz = 700\naudio_game = New Game\n";

TEST(GameKnowledge, ANewGameSectionGivesItsFileNamesAndItsAudioLayout) {
    TLoadedGame game;
    game.Config = IniOf(kNewGame);
    const TFileNamings namings = KnownFileNamings(game.Config.get());
    EXPECT_TRUE(IsMapFileName("LEVELS.ng", namings));
    EXPECT_FALSE(IsMapFileName("LEVELS.ng"));  // the shipped configuration alone does not know it
    const TFileNaming* naming = NamingOfMapFile(namings, "levels.ng");
    ASSERT_TRUE(naming);
    EXPECT_EQ(naming->Suffix, ".NGD");
    EXPECT_EQ(OwnCompanionName(TCompanion::Graph, TGraphKind::EGA, naming), "PICTURES.NG");
    EXPECT_EQ(OwnCompanionName(TCompanion::Graph, TGraphKind::VGA, naming), "");
    EXPECT_EQ(OwnCompanionName(TCompanion::Audio, TGraphKind::VGA, naming), "SOUNDS.NG");
    game.Suffix = ".NGD";
    EXPECT_EQ(NamingOf(game).OwnName("audio"), "SOUNDS.NG");
    // Keen Dreams' naming still comes from the shipped configuration.
    game.Suffix = ".KDR";
    EXPECT_EQ(NamingOf(game).OwnName("EGAGRAPH"), "KDREAMS.EGA");

    // The game identified as NEWGAME has its layout; so has an archive of
    // its chunk count that no section identifies, and the shipped games'
    // counts keep theirs.
    game.GameSection = "NewGame";
    auto layout = GameAudioLayout(game, 10);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Game, "New Game");
    game.GameSection = "";
    EXPECT_EQ(GameAudioLayout(game, 10)->Game, "New Game");
    EXPECT_EQ(GameAudioLayout(game, 162)->Game, "Commander Keen 4");
    EXPECT_FALSE(GameAudioLayout(game, 103));
}

// A section of the configuration replaces the shipped section of its name
// whole: its file names and layout are the only ones of that game.
TEST(GameKnowledge, AConfigurationSectionReplacesTheShippedOneWhole) {
    TLoadedGame game;
    game.Config = IniOf(
        "[KDREAMS]\nname = Keen Dreams\nmap_file = KDREAMS.MAP\nfile_suffix = .KDR\n"
        "audio_chunks = 84\naudio_game = Keen Dreams\n");
    game.Suffix = ".KDR";
    EXPECT_EQ(NamingOf(game).OwnName("EGAGRAPH"), "");
    // A layout stated wrongly is passed over: no other game has 84 chunks.
    EXPECT_FALSE(GameAudioLayout(game, 84));
    game.Config = nullptr;
    EXPECT_EQ(NamingOf(game).OwnName("EGAGRAPH"), "KDREAMS.EGA");
    EXPECT_EQ(GameAudioLayout(game, 84)->Game, "Keen Dreams");
}

}  // namespace
