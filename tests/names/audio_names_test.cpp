// The audio export's file names and their parse: the chunk first, with or
// without the chunk's name, one chunk either way.
#include <gtest/gtest.h>

#include "names/audio_names.h"

namespace {

TEST(AudioNames, WrittenWithAndWithoutTheName) {
    EXPECT_EQ(AudioChunkFileName(2, "JUMPSND", ".WAV"), "CHUNK 2 JUMPSND.WAV");
    EXPECT_EQ(AudioChunkFileName(261, "CORNER", ".WLF"), "CHUNK 261 CORNER.WLF");
    EXPECT_EQ(AudioChunkFileName(30, "", ".BIN"), "CHUNK 30.BIN");
    EXPECT_EQ(AudioManifestFileName(), "audio.json");
}

TEST(AudioNames, ParsedBack) {
    const struct {
        const char* File;
        int64_t Chunk;  // -1: not one of the export's names
        const char* name;
        TAudioFileKind kind;
    } cases[] = {
        {"CHUNK 2 JUMPSND.WAV", 2, "JUMPSND", TAudioFileKind::Wav},
        {"CHUNK 2.WAV", 2, "", TAudioFileKind::Wav},
        {"chunk 261 CORNER.wlf", 261, "CORNER", TAudioFileKind::Wlf},  // "CHUNK" and the extension in any case
        {"CHUNK 156 SHADOWS_MUS.IMF", 156, "SHADOWS_MUS", TAudioFileKind::Imf},
        {"CHUNK 0.BIN", 0, "", TAudioFileKind::Bin},
        {"CHUNK 2 jumpsnd.WAV", -1, "", TAudioFileKind::Bin},   // the name as written, upper case
        {"CHUNK 2 JUMP SND.WAV", -1, "", TAudioFileKind::Bin},  // no spaces in a name
        {"CHUNK 2 .WAV", -1, "", TAudioFileKind::Bin},
        {"CHUNK JUMPSND.WAV", -1, "", TAudioFileKind::Bin},
        {"CHUNK 2 JUMPSND.PNG", -1, "", TAudioFileKind::Bin},
        {"CHUNK 1234567890.BIN", -1, "", TAudioFileKind::Bin},  // ten digits
        {"CHUNK 05.BIN", -1, "", TAudioFileKind::Bin},          // a leading zero
        {"CHUNK -1.BIN", -1, "", TAudioFileKind::Bin},
        {"CHUNK 2 JUMPSND", -1, "", TAudioFileKind::Bin},
        {"audio.json", -1, "", TAudioFileKind::Bin},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseAudioFileName(c.File);
        ASSERT_EQ(parsed.has_value(), c.Chunk >= 0) << c.File;
        if (!parsed) continue;
        EXPECT_EQ(parsed->Chunk, c.Chunk) << c.File;
        EXPECT_EQ(parsed->Name, c.name) << c.File;
        EXPECT_EQ(parsed->Kind, c.kind) << c.File;
    }
}

TEST(AudioNames, OnlyTheChunksOwnNameStandsForIt) {
    const auto named = ParseAudioFileName("CHUNK 2 JUMPSND.BIN").value();
    const auto bare = ParseAudioFileName("CHUNK 2.BIN").value();
    EXPECT_TRUE(NamesAudioChunk(named, "JUMPSND"));
    EXPECT_FALSE(NamesAudioChunk(named, "LANDSND"));
    EXPECT_FALSE(NamesAudioChunk(named, ""));
    EXPECT_TRUE(NamesAudioChunk(bare, "JUMPSND"));
    EXPECT_TRUE(NamesAudioChunk(bare, ""));
}

}  // namespace
