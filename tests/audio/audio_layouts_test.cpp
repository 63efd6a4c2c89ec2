// Audio layouts as data: read from a game section, chosen for the game an
// archive is identified as, else by its chunk count.
#include <gtest/gtest.h>

#include <set>

#include "audio/audio_layouts.h"
#include "config/shipped_config.h"
#include "streams/memory_stream.h"

namespace {

// Makes a parser from INI text held in memory, so each case can state its sections inline and
// needs no file on disk.
TIniParser IniOf(const std::string& text) {
    TIniParser ini;
    TDynamicMemoryStream in;
    in.Write(text.data(), static_cast<int64_t>(text.size()));
    // The write leaves the stream's position at the end of the text; without going back to 0 the
    // parser would find nothing to read.
    in.Seek(0);
    ini.LoadIniFile(TSource(in), true);
    return ini;
}

// Ten chunks: PC speaker 0 to 1, AdLib 2 to 3, digitised 4 to 5, songs 7 to 9, with chunk 6 left
// in no run on purpose. The text ends inside [NEWGAME] with a line break, so the tests below can
// append lines that add keys to this section or replace its values.
const std::string kNewGame =
    "[NEWGAME]\n"
    "audio_chunks = 10\naudio_sounds = 2\naudio_songs = 3\n"
    "audio_pc_start = 0\naudio_adlib_start = 2\naudio_digi_start = 4\naudio_music_start = 7\n"
    "audio_music_hz = 700\naudio_game = New Game\naudio_source = NEWAUDIO.H\n";

TEST(AudioLayouts, ANewGameSectionGivesItsLayout) {
    const TIniParser ini = IniOf(kNewGame);
    // With no identified game, the chunk count alone decides: 10 finds this layout, and 11 further
    // down finds none.
    const auto layout = ChooseAudioLayout(std::nullopt, ReadAudioLayouts(ini), 10);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Game, "New Game");
    EXPECT_EQ(layout->Source, "NEWAUDIO.H");
    EXPECT_EQ(layout->MusicHz, 700);
    // Chunk 6 lies between the digitised run's end (4 + 2 = 6) and the music's start at 7, so it
    // has no kind.
    const TAudioKind kinds[] = {TAudioKind::PcSpeaker, TAudioKind::PcSpeaker, TAudioKind::AdLib,   TAudioKind::AdLib,
                                TAudioKind::Digitised, TAudioKind::Digitised, TAudioKind::Unknown, TAudioKind::Music,
                                TAudioKind::Music,     TAudioKind::Music};
    for (int32_t c = 0; c < 10; ++c) EXPECT_EQ(ChunkKind(layout, c), kinds[c]) << c;
    // One past the last chunk is answered with Unknown too.
    EXPECT_EQ(ChunkKind(layout, 10), TAudioKind::Unknown);
    EXPECT_FALSE(ChooseAudioLayout(std::nullopt, ReadAudioLayouts(ini), 11));
}

TEST(AudioLayouts, TheIdentifiedGamesOwnLayoutComesFirstWhileItsChunkCountFits) {
    // Both sections state 10 chunks, so the count alone cannot tell them apart.
    const TIniParser ini = IniOf(kNewGame +
                                 "[OTHER]\naudio_chunks = 10\naudio_sounds = 1\naudio_songs = 0\n"
                                 "audio_pc_start = 0\naudio_adlib_start = 1\naudio_digi_start = 2\n"
                                 "audio_music_start = 3\naudio_music_hz = 560\naudio_game = Other\n");
    const auto known = ReadAudioLayouts(ini);
    ASSERT_EQ(known.size(), 2u);
    // The section is asked for in lower case although the text has [OTHER].
    const auto other = ReadAudioLayout(ini, "other").value();
    EXPECT_EQ(ChooseAudioLayout(other, known, 10)->Game, "Other");
    EXPECT_EQ(ChooseAudioLayout(std::nullopt, known, 10)->Game, "New Game");  // the first by name
    // An archive of another count than the game's own layout is known by its count.
    TAudioLayout nine = *other;
    nine.ChunkCount = 9;
    EXPECT_EQ(ChooseAudioLayout(nine, known, 10)->Game, "New Game");
    // An absent section is no error: the read succeeds and holds an empty optional, so value() can
    // be called here.
    EXPECT_FALSE(ReadAudioLayout(ini, "missing").value());
}

// The names of the sounds and songs: one for each chunk of a sound's three
// runs and one for each song; the shipped sections name every chunk.
TEST(AudioLayouts, NamesOfSoundsAndSongs) {
    const TIniParser ini = IniOf(kNewGame + "audio_sound_names = HOPSND  DROPSND\naudio_song_names = A_MUS B C\n");
    const auto layout = ReadAudioLayout(ini, "NEWGAME").value();
    // The three sound runs repeat the same two names. Songs count from the music start, so chunk 7
    // is song 0, A_MUS. Chunk 6 in the gap and chunk 10 past the end have empty names.
    const char* names[] = {"HOPSND", "DROPSND", "HOPSND", "DROPSND", "HOPSND", "DROPSND", "", "A_MUS", "B", "C", ""};
    for (int32_t c = 0; c <= 10; ++c) EXPECT_EQ(SourceChunkName(layout, c), names[c]) << c;
    // The name lists may be left out; the layout still reads and its chunks are nameless.
    EXPECT_EQ(SourceChunkName(ReadAudioLayout(IniOf(kNewGame), "NEWGAME").value(), 0), "");

    // A list must have exactly as many names as its count key states, and a slash or lower-case
    // letters make a name invalid.
    const struct {
        const char* Lines;
        const char* Says;
    } wrong[] = {
        {"audio_sound_names = HOPSND\n", "[NEWGAME] audio_sound_names: 1 names for 2"},
        {"audio_song_names = A B C D\n", "[NEWGAME] audio_song_names: 4 names for 3"},
        {"audio_sound_names = HOP/SND DROPSND\n", "audio_sound_names: \"HOP/SND\" is no name"},
        {"audio_sound_names = hopsnd DROPSND\n", "\"hopsnd\" is no name"},
    };
    for (const auto& w : wrong) {
        const auto read = ReadAudioLayout(IniOf(kNewGame + w.Lines), "NEWGAME");
        ASSERT_FALSE(read) << w.Lines;
        EXPECT_NE(read.error().find(w.Says), std::string::npos) << read.error();
    }

    for (const TAudioLayout& shipped : ReadAudioLayouts(ShippedConfiguration())) {
        EXPECT_EQ(shipped.SoundNames.size(), size_t(shipped.SoundCount)) << shipped.Game;
        EXPECT_EQ(shipped.SongNames.size(), size_t(shipped.MusicCount)) << shipped.Game;
    }
}

// Each change is appended to a valid section, where the later value replaces the earlier one. A
// music start of 8 with 3 songs ends at 11, past the 10 chunks. A start of 2147483647 plus 2
// sounds does not fit in 32 signed bits, and must still be refused as past the end.
TEST(AudioLayouts, AWrongLayoutIsRefusedNamingSectionAndKey) {
    const struct {
        const char* Change;
        const char* Reason;
    } cases[] = {
        {"audio_sounds =\n", "[NEWGAME] audio_sounds: missing"},
        {"audio_songs = -1\n", "[NEWGAME] audio_songs: below zero"},
        {"audio_music_hz = 0\n", "[NEWGAME] audio_music_hz: zero"},
        {"audio_music_start = 8\n", "[NEWGAME] audio_music_start: the run ends past the 10 chunks"},
        {"audio_digi_start = 2147483647\n", "[NEWGAME] audio_digi_start: the run ends past the 10 chunks"},
        {"audio_game =\n", "[NEWGAME] audio_game: missing"},
    };
    for (const auto& c : cases) {
        const TIniParser ini = IniOf(kNewGame + c.Change);
        const auto layout = ReadAudioLayout(ini, "NEWGAME");
        ASSERT_FALSE(layout) << c.Change;
        EXPECT_EQ(layout.error(), c.Reason);
        // Reading all layouts gives no error for a bad section but leaves it out of the list.
        EXPECT_TRUE(ReadAudioLayouts(ini).empty()) << c.Change;
    }
}

// Every layout the shipped configuration states reads whole, one per chunk
// count, and the runs of each follow one another.
TEST(AudioLayouts, TheShippedLayoutsAreWhole) {
    const TIniParser& shipped = ShippedConfiguration();
    int stated = 0;
    std::set<int32_t> counts;
    // Sections are read one by one because the reading of all layouts would drop a wrong one
    // without saying why.
    for (const auto& [section, keys] : *shipped.SectionMap) {
        if (!keys.count("AUDIO_CHUNKS")) continue;
        ++stated;
        const auto layout = ReadAudioLayout(shipped, section);
        ASSERT_TRUE(layout) << layout.error();
        // A repeated count makes the insertion fail; two layouts of one count would leave an
        // unidentified archive ambiguous.
        EXPECT_TRUE(counts.insert((*layout)->ChunkCount).second) << section;
        // Stricter than the reader, which accepts gaps: the test section above would fail at its
        // music start, as 4 + 2 is 6 and not 7.
        EXPECT_EQ((*layout)->AdLibStart, (*layout)->PcStart + (*layout)->SoundCount) << section;
        EXPECT_EQ((*layout)->DigiStart, (*layout)->AdLibStart + (*layout)->SoundCount) << section;
        EXPECT_EQ((*layout)->MusicStart, (*layout)->DigiStart + (*layout)->SoundCount) << section;
        EXPECT_EQ((*layout)->ChunkCount, (*layout)->MusicStart + (*layout)->MusicCount) << section;
    }
    // Both counts must change when a layout section is added to or removed from the shipped
    // configuration.
    EXPECT_EQ(stated, 4);
    EXPECT_EQ(ReadAudioLayouts(shipped).size(), 4u);
}

}  // namespace
