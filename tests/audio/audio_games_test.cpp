// The real games' audio archives: how many chunks of each kind hold data,
// every sound and song read and rendered, and archives rebuilt without
// changes byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "audio/audio_export.h"
#include "audio/audio_files.h"
#include "audio/audio_import.h"
#include "audio/chunk_name.h"
#include "names/audio_names.h"
#include "platform/fs.h"
#include "audio/music.h"
#include "audio/sounds.h"
#include "shipped_layout.h"
#include "test_support.h"

namespace {

struct TGameCase {
    const char* Dir;
    const char* Suffix;
    int32_t Chunks;
    // Chunks with data: PC speaker, AdLib, digitised placeholders, music.
    std::array<int, 4> Filled;
    // A few chunks' names in the export: from the game's source, and a
    // song's own.
    std::map<int32_t, std::string> Named;
    // The game's own names of its audio files (its game section's).
    std::map<std::string, std::string> Own = {};
};

const TGameCase kGames[] = {
    {"keen4-files", ".CK4", 162, {52, 52, 0, 6}, {{2, "SND_JUMP"}, {103, "KEENSCOREDSND"}, {156, "SHADOWS_MUS"}}},
    // Wolfenstein 3-D stores a "!ID!" signature as its last digitised
    // placeholder; its songs carry their own names (not "_MUS").
    {"wolf3d",
     ".WL1",
     288,
     {87, 87, 1, 27},
     {{0, "HITWALLSND"}, {173, "MISSILEHITSND"}, {263, "WARMARCH"}, {262, "DUNGEON"}}},
    {"kdreams", ".KDR", 84, {28, 28, 0, 0}, {{2, "JUMPSND"}, {31, "LANDSND"}}, {{"AUDIO", "KDREAMS.AUD"}}},
};

TAudioArchive LoadGame(const TGameCase& g) {
    const TAudioFiles files = FindAudioFiles(DataPath(g.Dir) + "/", g.Suffix, g.Own);
    auto archive = LoadAudioArchive(files);
    EXPECT_TRUE(archive) << archive.error();
    return std::move(archive).value();
}

class RealAudio : public testing::TestWithParam<TGameCase> {};

TEST_P(RealAudio, CountsPerKindAndEveryChunkPlays) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    const TGameCase& g = GetParam();
    const TAudioArchive archive = LoadGame(g);
    ASSERT_EQ(archive.ChunkCount(), g.Chunks);
    const std::optional<TAudioLayout> layout = ShippedLayout(archive.ChunkCount());
    ASSERT_TRUE(layout);
    std::array<int, 4> Filled{};
    for (int32_t c = 0; c < archive.ChunkCount(); ++c) {
        auto bytes = archive.Expand(c);
        ASSERT_TRUE(bytes) << bytes.error();
        if (bytes->empty()) continue;
        const TAudioKind kind = ChunkKind(layout, c);
        ASSERT_NE(kind, TAudioKind::Unknown) << "chunk " << c;
        ++Filled[static_cast<size_t>(kind)];
        if (kind == TAudioKind::PcSpeaker) {
            EXPECT_TRUE(ParsePcSound(*bytes)) << "chunk " << c << ": " << ParsePcSound(*bytes).error();
        } else if (kind == TAudioKind::AdLib) {
            EXPECT_TRUE(ParseAdLibSound(*bytes)) << "chunk " << c << ": " << ParseAdLibSound(*bytes).error();
        } else if (kind == TAudioKind::Music) {
            EXPECT_TRUE(ParseMusic(*bytes, layout->MusicHz)) << "chunk " << c;
        }
    }
    EXPECT_EQ(Filled, g.Filled);
}

TEST_P(RealAudio, UntouchedExportImportsByteForByte) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    const TGameCase& g = GetParam();
    const TAudioArchive archive = LoadGame(g);
    const std::optional<TAudioLayout> layout = ShippedLayout(archive.ChunkCount());
    TTempDir Dir;
    TWriteReport report;
    const auto messages = ExportAudio(archive, layout, Dir.path() + "/", report);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(report.Ok());
    // Every chunk with data has its name in its files and in the list of chunks.
    const std::string manifest = ReadFileText(Dir / "audio.json");
    for (int32_t c = 0; c < archive.ChunkCount(); ++c) {
        if (archive.Expand(c)->empty()) continue;
        const std::string name = AudioChunkName(layout, c, *archive.Expand(c));
        EXPECT_FALSE(name.empty()) << "chunk " << c;
        EXPECT_EQ(GetPathType(Dir / AudioChunkFileName(c, name, ".BIN")), TPathType::File) << c;
        EXPECT_NE(manifest.find("{\"chunk\": " + std::to_string(c) + ", \"kind\": "), std::string::npos) << c;
        EXPECT_NE(manifest.find("\"name\": \"" + name + "\""), std::string::npos) << c;
    }
    for (const auto& [c, name] : g.Named) EXPECT_EQ(AudioChunkName(layout, c, *archive.Expand(c)), name) << c;
    auto edits = ReadAudioEdits(archive, layout, Dir.path() + "/");
    ASSERT_TRUE(edits) << edits.error();
    EXPECT_TRUE(edits->Chunks.empty());
    auto rebuilt = RebuildAudioArchive(archive, edits->Chunks);
    ASSERT_TRUE(rebuilt) << rebuilt.error();
    const TAudioFiles files = FindAudioFiles(DataPath(g.Dir) + "/", g.Suffix, g.Own);
    EXPECT_TRUE(rebuilt->Data == ReadFileBytes(files.ArchivePath));
    EXPECT_TRUE(rebuilt->Head == ReadFileBytes(files.HeadPath));
}

// What a listener would hear as a fault in any rendering of the game: a
// sample at full scale (clipped), an ending that stops on a loud sample (a
// click: the last 5 ms above a fiftieth of the peak), an AdLib rendering
// whose mean sits off zero by more than 1 % of its peak. A PC speaker
// sound lasts its steps at the timer's 140.14 Hz but for the last, which
// the game stops in the tick it starts; it ends as the game switches the
// speaker off, most of them in the middle of a tone, so the click and
// offset checks are the chip's renderings'. The loudest peak is printed.
TEST_P(RealAudio, RenderingsHaveNoClipClickOrOffsetAndTheGamesTiming) {
    QUILL_NEEDS_DATA("kdreams", "keen4-files", "wolf3d");
    const TGameCase& g = GetParam();
    const TAudioArchive archive = LoadGame(g);
    const std::optional<TAudioLayout> layout = ShippedLayout(archive.ChunkCount());
    ASSERT_TRUE(layout);
    int loudest = 0, loudestChunk = -1, rendered = 0;
    for (int32_t c = 0; c < archive.ChunkCount(); ++c) {
        const auto bytes = archive.Expand(c).value();
        if (bytes.empty()) continue;
        std::vector<int16_t> wave;
        const TAudioKind kind = ChunkKind(layout, c);
        if (kind == TAudioKind::PcSpeaker) {
            const TPcSound sound = ParsePcSound(bytes).value();
            wave = RenderPcSound(sound);
            const double ticks = sound.Steps.empty() ? 0.0 : double(sound.Steps.size()) - 1;
            const double seconds = ticks * 8514.0 / 1193182.0;
            EXPECT_NEAR(double(wave.size()), seconds * 44100, 1.0) << "chunk " << c;
        } else if (kind == TAudioKind::AdLib) {
            wave = RenderAdLibSound(ParseAdLibSound(bytes).value());
        } else if (kind == TAudioKind::Music) {
            const TMusic music = ParseMusic(bytes, layout->MusicHz).value();
            if (music.Events.empty()) continue;  // a name alone, no song
            wave = RenderMusic(music, layout->MusicHz);
        }
        if (wave.size() < 441) continue;
        ++rendered;
        int peak = 0;
        int64_t sum = 0;
        for (int16_t v : wave) {
            peak = std::max(peak, std::abs(int(v)));
            sum += v;
        }
        ASSERT_GT(peak, 0) << "chunk " << c;
        EXPECT_LT(peak, 32767) << "chunk " << c << " clips";
        int tail = 0;
        for (size_t i = wave.size() - 220; i < wave.size(); ++i) tail = std::max(tail, std::abs(int(wave[i])));
        if (kind != TAudioKind::PcSpeaker) {
            EXPECT_LT(tail, peak / 50) << "chunk " << c << " ends with a click";
            EXPECT_LT(std::abs(double(sum) / double(wave.size())), peak / 100.0) << "chunk " << c << " offset";
        }
        if (peak > loudest) loudest = peak, loudestChunk = c;
    }
    EXPECT_GT(rendered, 0);
    std::printf("%s: loudest peak %.1f dBFS (chunk %d)\n", g.Suffix + 1, 20 * std::log10(loudest / 32768.0),
                loudestChunk);
}

INSTANTIATE_TEST_SUITE_P(Games, RealAudio, testing::ValuesIn(kGames),
                         [](const auto& info) { return std::string(info.param.Suffix + 1); });

}  // namespace
