// Sound effects and music rendered: the PC speaker's square waves at the
// frequencies their divisors give, AdLib sounds and songs audible and as long
// as their steps and delays, damaged chunks refused.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_export.h"
#include "audio/audio_files.h"
#include "audio/music.h"
#include "audio/opl.h"
#include "audio/sounds.h"
#include "shipped_layout.h"
#include "streams/byte_writer.h"
#include "test_support.h"

namespace {

std::vector<uint8_t> PcChunk(const std::vector<uint8_t>& steps, size_t extra = 1) {
    ByteWriter w;
    w.u32le(static_cast<uint32_t>(steps.size())).u16le(5).bytes(steps).zeros(extra);
    return w.take();
}

// Sign changes between successive samples in [from, to).
int ZeroCrossings(const std::vector<int16_t>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

double Rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

TEST(PcSpeaker, EachStepSoundsAtTheTimerFrequencyOfItsDivisor) {
    // One second (140 steps) of each tone: value v gives 1193181 / (60 v) Hz,
    // two zero crossings a period. Then silence.
    for (uint8_t value : {1, 10, 40, 120, 255}) {
        std::vector<uint8_t> steps(140, value);
        steps.insert(steps.end(), 14, 0);
        auto sound = ParsePcSound(PcChunk(steps));
        ASSERT_TRUE(sound) << sound.error();
        const auto wave = RenderPcSound(*sound);
        ASSERT_EQ(wave.size(), steps.size() * 315u);
        const double hz = 1193181.0 / (60.0 * value);
        EXPECT_NEAR(ZeroCrossings(wave, 0, 44100), 2 * hz, 2.0) << int(value);
        for (size_t i = 44100; i < wave.size(); ++i) ASSERT_EQ(wave[i], 0) << "silence at sample " << i;
    }
}

TEST(PcSpeaker, RealSoundChangesPitchStepByStep) {
    QUILL_NEEDS_DATA("keen4-files");
    // Keen 4's first sound, step by step: each run of one value has the
    // crossings of its frequency (a run of n steps lasts n / 140 s).
    const auto archive = LoadAudioArchive(FindAudioFiles(DataPath("keen4-files") + "/", ".CK4")).value();
    auto sound = ParsePcSound(archive.Expand(17).value()).value();
    const auto wave = RenderPcSound(sound);
    size_t i = 0, runs = 0;
    while (i < sound.Steps.size()) {
        size_t j = i;
        while (j < sound.Steps.size() && sound.Steps[j] == sound.Steps[i]) ++j;
        const double seconds = double(j - i) / 140.0;
        const int crossings = ZeroCrossings(wave, i * 315, j * 315);
        if (sound.Steps[i] == 0) EXPECT_EQ(crossings, 0);
        else EXPECT_NEAR(crossings, 2 * PcSpeakerHz(sound.Steps[i]) * seconds, 3.0) << "step " << i;
        ++runs;
        i = j;
    }
    EXPECT_GT(runs, 10u);
}

TEST(AdLibAndMusic, RealSoundsAndSongsAreAudibleAndAsLongAsTheirSteps) {
    QUILL_NEEDS_DATA("keen4-files");
    const auto archive = LoadAudioArchive(FindAudioFiles(DataPath("keen4-files") + "/", ".CK4")).value();
    // Keen 4's AdLib sound 17 (chunk 69) and its first song (chunk 156).
    auto sound = ParseAdLibSound(archive.Expand(69).value()).value();
    const auto wave = RenderAdLibSound(sound);
    EXPECT_EQ(wave.size(), sound.Steps.size() * 315u);
    EXPECT_GT(Rms(wave), 500.0);

    auto music = ParseMusic(archive.Expand(156).value(), 560).value();
    const auto song = RenderMusic(music, 560);
    EXPECT_EQ(song.size(), music.Ticks() * 44100 / 560);
    // Rendered in blocks (as the export writes a song), it is what one call
    // of the chip per delay gives over the whole song: the emulator's output
    // depends on where its calls start.
    std::vector<int16_t> whole(song.size(), 0);
    {
        TOpl opl(44100);
        opl.Write(0x01, 0x20);
        uint64_t ticks = 0;
        size_t at = 0;
        for (const TOplEvent& e : music.Events) {
            opl.Write(e.Reg, e.Value);
            if (e.Delay == 0) continue;
            ticks += e.Delay;
            const size_t until = static_cast<size_t>(ticks * 44100 / 560);
            opl.Render(std::span(whole).subspan(at, until - at));
            at = until;
        }
    }
    EXPECT_GT(song.size(), 4 * kMusicBlockSamples);
    EXPECT_TRUE(song == whole);
    // The export's WAV file holds those samples after its 46-byte header.
    TempDir dir;
    WriteReport report;
    EXPECT_EQ(ExportAudioChunk(archive, ShippedLayout(archive.ChunkCount()), 156, dir.path() + "/", report), "");
    const std::vector<uint8_t> wav = ReadFileBytes(dir / "CHUNK 156.WAV");
    ASSERT_EQ(wav.size(), 46 + 2 * song.size());
    ByteReader samples(std::span<const uint8_t>(wav).subspan(46));
    bool same = true;
    for (int16_t v : song) same = same && static_cast<int16_t>(samples.u16le()) == v;
    EXPECT_TRUE(same);
    EXPECT_GT(song.size(), 44100u * 10);
    EXPECT_GT(Rms(song), 500.0);
    // Sound throughout, not only at the start: every tenth of the song.
    for (size_t part = 0; part < 10; ++part) {
        std::vector<int16_t> slice(song.begin() + long(part * song.size() / 10),
                                   song.begin() + long((part + 1) * song.size() / 10));
        EXPECT_GT(Rms(slice), 100.0) << "tenth " << part;
    }
}

TEST(AdLibAndMusic, DamagedChunksAreRefused) {
    // A header cut short, steps fewer than the length says, a length past
    // ten minutes.
    EXPECT_FALSE(ParsePcSound(std::vector<uint8_t>{1, 0, 0}));
    EXPECT_FALSE(ParsePcSound(std::vector<uint8_t>{9, 0, 0, 0, 0, 0, 1, 2}));
    ByteWriter longSound;
    longSound.u32le(0x7FFFFFFF).u16le(0);
    EXPECT_NE(ParsePcSound(longSound.bytes()).error().find("ten minutes"), std::string::npos);
    EXPECT_FALSE(ParseAdLibSound(std::vector<uint8_t>(22, 0)));  // no block byte
    ByteWriter adlib;
    adlib.u32le(3).u16le(0).zeros(17).u8(1);  // 3 steps, 1 given
    EXPECT_FALSE(ParseAdLibSound(adlib.bytes()));
    // Music: the count beyond the bytes; an hour of delays at 560 Hz.
    EXPECT_FALSE(ParseMusic(std::vector<uint8_t>{8, 0, 1, 2, 3, 4}, 560));
    ByteWriter hour;
    hour.u16le(4 * 40);
    for (int i = 0; i < 40; ++i) hour.u8(0xB0).u8(0).u16le(0xFFFF);
    EXPECT_FALSE(ParseMusic(hour.bytes(), 560));
}

}  // namespace
