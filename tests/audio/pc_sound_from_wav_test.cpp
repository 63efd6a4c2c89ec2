// PC speaker sounds made from WAV files: the game's own sounds through our
// rendering and back, tones of other rates and formats, and recordings that
// cannot become one.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_files.h"
#include "audio/pc_sound_from_wav.h"
#include "audio/sounds.h"
#include "shipped_layout.h"
#include "test_support.h"

namespace {

TWavSound Wav16(const std::vector<int16_t>& samples, uint32_t rate) {
    TWavSound wav;
    wav.FormatCode = 1;
    wav.Channels = 1;
    wav.Rate = rate;
    wav.Bits = 16;
    for (int16_t s : samples) {
        wav.Data.push_back(static_cast<uint8_t>(s));
        wav.Data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return wav;
}

struct TGameCase {
    const char* Dir;
    const char* Suffix;
    std::map<std::string, std::string> Own = {};
};

class RealPcSounds : public testing::TestWithParam<TGameCase> {};

TEST_P(RealPcSounds, OurRenderingComesBackAsTheSameSteps) {
    QUILL_NEEDS_DATA("kdreams", "keen4-files", "wolf3d");
    const TGameCase& g = GetParam();
    auto archive = LoadAudioArchive(FindAudioFiles(DataPath(g.Dir) + "/", g.Suffix, g.Own));
    ASSERT_TRUE(archive) << archive.error();
    const auto layout = ShippedLayout(archive->ChunkCount());
    ASSERT_TRUE(layout);
    int exact = 0, sounds = 0;
    for (int32_t c = layout->PcStart; c < layout->PcStart + layout->SoundCount; ++c) {
        auto sound = ParsePcSound(*archive->Expand(c));
        ASSERT_TRUE(sound);
        // A sound of one step is stopped in the tick it starts: nothing to hear.
        if (sound->Steps.size() < 2) continue;
        ++sounds;
        const std::vector<int16_t> rendering = RenderPcSound(*sound);
        auto steps = PcSoundStepsFromWav(Wav16(rendering, kAudioRenderHz));
        ASSERT_TRUE(steps) << steps.error();
        // Every step heard comes back; the last, never heard, is the one
        // before it again, so the sound made renders the same samples.
        std::vector<uint8_t> heard = sound->Steps;
        heard.back() = heard[heard.size() - 2];
        exact += *steps == heard;
        EXPECT_EQ(*steps, heard) << "chunk " << c;
        EXPECT_EQ(RenderPcSound({0, *steps}), rendering) << "chunk " << c;
    }
    EXPECT_EQ(exact, sounds);
}

// A recording cut short within its last step keeps that step while at
// least half of it is there.
TEST(PcSoundFromWav, LastStepCutShort) {
    const TPcSound sound{0, {40, 40, 41, 0, 0, 120, 121, 122, 60, 60}};
    const std::vector<int16_t> whole = RenderPcSound(sound);
    const size_t step = size_t(SoundTickSample(1));
    for (const auto& [cut, steps] : {std::pair{step * 4 / 10, 10u}, std::pair{step * 6 / 10, 9u}}) {
        const std::vector<int16_t> samples(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut));
        auto made = PcSoundStepsFromWav(Wav16(samples, kAudioRenderHz));
        ASSERT_TRUE(made) << made.error();
        ASSERT_EQ(made->size(), steps) << cut;
        EXPECT_TRUE(std::equal(made->begin(), made->end() - 1, sound.Steps.begin())) << cut;
    }
}

// Tones of other sources: a sine (16-bit mono), a square wave at 8 bits in
// stereo, at other rates and phases, between the speaker's pitches.
TEST(PcSoundFromWav, SynthesizedTonesGiveTheNearestDivisors) {
    const struct {
        double Hz;
        uint32_t Rate;
        uint16_t Bits, Channels;
        bool Square;
    } cases[] = {
        {440.0, 44100, 16, 1, false}, {1000.0, 22050, 8, 2, true}, {150.0, 11025, 16, 2, false},
        {3000.0, 48000, 8, 1, false}, {95.0, 8000, 16, 1, true},
    };
    for (const auto& c : cases) {
        TWavSound wav;
        wav.FormatCode = 1;
        wav.Channels = c.Channels;
        wav.Rate = c.Rate;
        wav.Bits = c.Bits;
        const size_t frames = c.Rate / 2;  // half a second: 70 steps heard
        for (size_t i = 0; i < frames; ++i) {
            const double x = std::sin(2 * M_PI * c.Hz * static_cast<double>(i) / c.Rate + 1.0);
            const double y = c.Square ? (x < 0 ? -0.5 : 0.5) : 0.5 * x;
            for (uint16_t ch = 0; ch < c.Channels; ++ch) {
                if (c.Bits == 8) {
                    wav.Data.push_back(static_cast<uint8_t>(128 + std::lround(y * 127)));
                } else {
                    const auto v = static_cast<uint16_t>(static_cast<int16_t>(std::lround(y * 32767)));
                    wav.Data.push_back(static_cast<uint8_t>(v));
                    wav.Data.push_back(static_cast<uint8_t>(v >> 8));
                }
            }
        }
        auto steps = PcSoundStepsFromWav(wav);
        ASSERT_TRUE(steps) << c.Hz << " Hz: " << steps.error();
        ASSERT_EQ(steps->size(), 71u) << c.Hz << " Hz";
        const double divisor = double(kTimerChipHz) / 60.0 / c.Hz;
        for (size_t k = 0; k < steps->size(); ++k)
            EXPECT_LE(std::abs((*steps)[k] - divisor), 1.0) << c.Hz << " Hz, step " << k << ": " << int((*steps)[k]);
    }
}

// Silence where the level is low: a tone with a quiet middle.
TEST(PcSoundFromWav, QuietStepsAreSilence) {
    std::vector<int16_t> samples(size_t(SoundTickSample(30)));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double level = i >= size_t(SoundTickSample(10)) && i < size_t(SoundTickSample(20)) ? 100 : 12000;
        samples[i] = static_cast<int16_t>(level * std::sin(2 * M_PI * 500.0 * static_cast<double>(i) / 44100));
    }
    auto steps = PcSoundStepsFromWav(Wav16(samples, 44100));
    ASSERT_TRUE(steps) << steps.error();
    ASSERT_EQ(steps->size(), 31u);
    for (size_t k = 0; k < 30; ++k) EXPECT_EQ((*steps)[k] == 0, k >= 10 && k < 20) << "step " << k;
}

TEST(PcSoundFromWav, RefusesWhatIsNoPcmOfOneOrTwoChannels) {
    const struct {
        uint16_t format, Channels, Bits;
        uint32_t Rate;
        const char* Says;
    } cases[] = {
        {3, 1, 32, 44100, "32-bit mono"},
        {1, 6, 16, 44100, "6 channels"},
        {1, 1, 24, 44100, "24-bit"},
        {1, 1, 16, 500, "500 Hz"},
    };
    for (const auto& c : cases) {
        TWavSound wav;
        wav.FormatCode = c.format;
        wav.Channels = c.Channels;
        wav.Bits = c.Bits;
        wav.Rate = c.Rate;
        wav.Data.assign(64, 0);
        auto steps = PcSoundStepsFromWav(wav);
        ASSERT_FALSE(steps) << c.Says;
        EXPECT_NE(steps.error().find(c.Says), std::string::npos) << steps.error();
    }
}

INSTANTIATE_TEST_SUITE_P(Games, RealPcSounds,
                         testing::Values(TGameCase{"keen4-files", ".CK4"}, TGameCase{"wolf3d", ".WL1"},
                                         TGameCase{"kdreams", ".KDR", {{"AUDIO", "KDREAMS.AUD"}}}));

}  // namespace
