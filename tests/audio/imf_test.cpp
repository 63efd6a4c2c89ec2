// IMF files: written as AdPlug's own player reads them (at the game's rate),
// read back in either type, and what the game's music chunk becomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "audio/audio_export.h"
#include "audio/audio_files.h"
#include "audio/music.h"
#include "names/audio_names.h"
#include "platform/fs.h"
#include "streams/byte_writer.h"
#include "shipped_layout.h"
#include "test_support.h"

namespace {

// The WAV file's length in seconds as its header gives it (44100 Hz, 16-bit
// stereo from adplay's disk writer).
double WavSeconds(const std::vector<uint8_t>& wav) {
    if (wav.size() < 44) return 0;
    const uint32_t rate = wav[24] | wav[25] << 8 | wav[26] << 16 | uint32_t(wav[27]) << 24;
    const uint32_t bytesPerSecond = wav[28] | wav[29] << 8 | wav[30] << 16 | uint32_t(wav[31]) << 24;
    return rate ? double(wav.size() - 44) / bytesPerSecond : 0;
}

struct TSongCase {
    const char* Dir;
    const char* Suffix;
    int32_t Chunk;
    const char* name;
    const char* Ext;
};

TEST(Imf, AdPlugsPlayerPlaysTheWrittenFilesAtTheGamesRate) {
    QUILL_NEEDS_DATA("keen4-files", "wolf3d");
    if (std::system("command -v adplay > /dev/null 2>&1") != 0) GTEST_SKIP() << "adplay is not installed";
    for (const TSongCase& c : {TSongCase{"keen4-files", ".CK4", 157, "VEGGIES_MUS", ".IMF"},
                               TSongCase{"wolf3d", ".WL1", 261, "CORNER", ".WLF"}}) {
        const auto archive = LoadAudioArchive(FindAudioFiles(DataPath(c.Dir) + "/", c.Suffix)).value();
        const std::optional<TAudioLayout> layout = ShippedLayout(archive.ChunkCount());
        TTempDir dir;
        TWriteReport report;
        const TStatus exported = ExportAudioChunk(archive, layout, c.Chunk, dir.path() + "/", report);
        ASSERT_TRUE(exported) << exported.error();
        const std::string imf = dir / AudioChunkFileName(c.Chunk, c.name, c.Ext);
        ASSERT_EQ(GetPathType(imf), TPathType::File);
        // The footer's title is the song's name.
        const auto file = ReadFileBytes(imf);
        const std::string title = std::string(c.name) + '\0';
        EXPECT_NE(std::search(file.begin(), file.end(), title.begin(), title.end()), file.end()) << imf;
        const std::string wav = dir / "adplay.wav";
        const std::string command = "adplay -O disk -o -d '" + wav + "' '" + imf + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const auto music = ParseMusic(archive.Expand(c.Chunk).value(), layout->MusicHz).value();
        const double expected = double(music.Ticks()) / layout->MusicHz;
        // AdPlug ends the song at its last event, before the last delay.
        EXPECT_NEAR(WavSeconds(ReadFileBytes(wav)), expected, 0.5) << imf;
        EXPECT_GT(expected, 10.0);
    }
}

TEST(Imf, BothTypesReadBackToTheEvents) {
    TByteWriter events;
    events.u8(0x20).u8(1).u16le(0).u8(0xB0).u8(0x31).u16le(560);
    TMusic music = ParseMusic(MusicChunk(events.bytes(), {}).value(), 560).value();
    // Type 1 with the footer the export writes.
    EXPECT_EQ(ReadImfEvents(ImfFileBytes(music, "CHUNK 1", "560 Hz")).value(), events.bytes());
    // Type 0: the events from the first byte, known by a first word of 0.
    TByteWriter type0;
    type0.u8(0).u8(0).u16le(0).bytes(events.bytes());
    EXPECT_EQ(ReadImfEvents(type0.bytes()).value().size(), 12u);
    // An empty type-1 song; a count beyond the file; a byte alone.
    EXPECT_TRUE(ReadImfEvents(std::vector<uint8_t>{0, 0}).value().empty());
    EXPECT_FALSE(ReadImfEvents(std::vector<uint8_t>{40, 0, 1, 2}));
    EXPECT_FALSE(ReadImfEvents(std::vector<uint8_t>{4}));
}

TEST(Imf, MusicChunkKeepsTheTrailerAndRefusesWhatItsCountCannotHold) {
    const std::vector<uint8_t> events{1, 2, 3, 4};
    const std::vector<uint8_t> trailer{'n', 'o', 't', 'e'};
    EXPECT_EQ(MusicChunk(events, trailer).value(), (std::vector<uint8_t>{4, 0, 1, 2, 3, 4, 'n', 'o', 't', 'e'}));
    auto music = ParseMusic(MusicChunk(events, trailer).value(), 700).value();
    EXPECT_EQ(music.Trailer, trailer);
    EXPECT_FALSE(MusicChunk(std::vector<uint8_t>(0x10000, 0), {}));
}

}  // namespace
