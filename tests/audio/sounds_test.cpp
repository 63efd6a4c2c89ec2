// Sound effects and music rendered: the PC speaker's square waves at the
// frequencies their divisors give, AdLib sounds and songs audible and as long
// as their steps and delays, damaged chunks refused.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_files.h"
#include "audio/music.h"
#include "audio/opl_rendering.h"
#include "audio/output_stage.h"
#include "audio/sounds.h"
#include "streams/byte_writer.h"
#include "test_support.h"

namespace {

std::vector<uint8_t> PcChunk(const std::vector<uint8_t>& steps, size_t extra = 1) {
    TByteWriter w;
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
    // 140 ticks of each tone, then 14 of silence: value v gives
    // 1193182 / (60 v) Hz, two zero crossings a period, and a tick lasts
    // 8514 / 1193182 s. The last (silent) step is stopped in its own tick.
    for (uint8_t value : {1, 10, 40, 120, 255}) {
        std::vector<uint8_t> steps(140, value);
        steps.insert(steps.end(), 14, 0);
        auto sound = ParsePcSound(PcChunk(steps));
        ASSERT_TRUE(sound) << sound.error();
        const auto wave = RenderPcSound(*sound);
        ASSERT_EQ(wave.size(), size_t(SoundTickSample(153)));
        const size_t toneEnd = size_t(SoundTickSample(140));
        EXPECT_NEAR(toneEnd, 140 * 8514.0 / 1193182.0 * 44100, 1.0);
        const double hz = 1193182.0 / (60.0 * value);
        EXPECT_NEAR(ZeroCrossings(wave, 0, toneEnd), 2 * hz * 140 * 8514.0 / 1193182.0, 2.0) << int(value);
        for (size_t i = toneEnd; i < wave.size(); ++i) ASSERT_EQ(wave[i], 0) << "silence at sample " << i;
    }
}

TEST(PcSpeaker, RealSoundChangesPitchStepByStepAndStopsInTheLastTick) {
    QUILL_NEEDS_DATA("keen4-files");
    // Keen 4's first sound, step by step: each run of one value has the
    // crossings of its frequency over its ticks; the last step is not heard.
    const auto archive = LoadAudioArchive(FindAudioFiles(DataPath("keen4-files") + "/", ".CK4")).value();
    auto sound = ParsePcSound(archive.Expand(17).value()).value();
    const auto wave = RenderPcSound(sound);
    const size_t heard = sound.Steps.size() - 1;
    ASSERT_EQ(wave.size(), size_t(SoundTickSample(int64_t(heard))));
    size_t i = 0, runs = 0;
    while (i < heard) {
        size_t j = i;
        while (j < heard && sound.Steps[j] == sound.Steps[i]) ++j;
        const size_t from = size_t(SoundTickSample(int64_t(i))), to = size_t(SoundTickSample(int64_t(j)));
        const double seconds = double(to - from) / 44100.0;
        // A run of silence after a tone may take that tone's last swing back to zero.
        const int crossings = ZeroCrossings(wave, from, to);
        if (sound.Steps[i] == 0) EXPECT_LE(crossings, 1);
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
    // Its steps but the last, which is keyed off in its own tick, then the
    // release: a whole number of 10 ms blocks, at most a second.
    const auto wave = RenderAdLibSound(sound);
    const size_t keyOff = size_t(SoundTickSample(int64_t(sound.Steps.size()) - 1));
    EXPECT_GT(wave.size(), keyOff);
    EXPECT_LE(wave.size(), keyOff + 44100);
    EXPECT_EQ((wave.size() - keyOff) % 441, 0u);
    EXPECT_GT(Rms(wave), 500.0);

    // The song to the end of its last delay, then the release of its notes.
    auto music = ParseMusic(archive.Expand(156).value(), 560).value();
    const auto song = RenderMusic(music, 560);
    const size_t end = music.Ticks() * 44100 / 560;
    EXPECT_GT(song.size(), end);
    EXPECT_LE(song.size(), end + 44100);
    EXPECT_GT(song.size(), 44100u * 10);
    EXPECT_GT(Rms(song), 500.0);
    // Sound throughout, not only at the start: every tenth of the song.
    for (size_t part = 0; part < 10; ++part) {
        std::vector<int16_t> slice(song.begin() + long(part * song.size() / 10),
                                   song.begin() + long((part + 1) * song.size() / 10));
        EXPECT_GT(Rms(slice), 100.0) << "tenth " << part;
    }
}

// A made-up AdLib sound: one channel whose modulator is silent, so what is
// heard is the carrier alone in its waveform, held at one note for a second.
TAdLibSound HeldNote(uint8_t fnum, uint8_t block, uint8_t modulatorWave, uint8_t carrierWave) {
    TAdLibSound sound;
    // Characteristic (sustained, multiple 1), level (modulator off, carrier
    // loudest), attack at once with no decay, sustain loudest, waveform.
    sound.Instrument = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x0F, 0x0F, modulatorWave, carrierWave};
    sound.Block = block;
    sound.Steps.assign(141, fnum);
    return sound;
}

// The magnitude at hz of wave[from, to) under a Hann window.
double Magnitude(const std::vector<int16_t>& wave, size_t from, size_t to, double hz) {
    const double pi = 3.141592653589793;
    double re = 0, im = 0;
    for (size_t i = from; i < to; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * pi * double(i - from) / double(to - from));
        const double a = 2 * pi * hz * double(i) / 44100.0;
        re += w * wave[i] * std::cos(a);
        im += w * wave[i] * std::sin(a);
    }
    return std::hypot(re, im);
}

TEST(AdLibAndMusic, AnAdLibSoundSoundsAtItsNotesFrequencyInItsOctave) {
    // fnum * 49716 / 2^(20 - block) Hz: each octave doubles it.
    for (uint8_t block : {2, 4, 6}) {
        const auto wave = RenderAdLibSound(HeldNote(250, block, 0, 0));
        const size_t from = size_t(SoundTickSample(10)), to = size_t(SoundTickSample(130));
        ASSERT_GT(wave.size(), to);
        const double hz = 250 * 49716.0 / double(1 << (20 - block));
        const double expected = 2 * hz * double(to - from) / 44100.0;
        EXPECT_NEAR(ZeroCrossings(wave, from, to), expected, expected * 0.03) << "block " << int(block);
    }
}

TEST(AdLibAndMusic, AnAdLibSoundsCarrierPlaysInItsOwnWaveform) {
    // A sine carrier has next to no second harmonic (what the modulator,
    // 47 dB down, still adds stays below a tenth); a half sine (waveform 1)
    // has about 0.42 of its fundamental there. The silent modulator's
    // waveform differs, so a carrier given the modulator's shows.
    struct TCase {
        uint8_t ModulatorWave, CarrierWave;
        bool Sine;
    };
    for (const TCase c : {TCase{1, 0, true}, TCase{0, 1, false}}) {
        const auto wave = RenderAdLibSound(HeldNote(250, 4, c.ModulatorWave, c.CarrierWave));
        const size_t from = size_t(SoundTickSample(10)), to = size_t(SoundTickSample(130));
        ASSERT_GT(wave.size(), to);
        const double hz = 250 * 49716.0 / 65536.0;
        const double second = Magnitude(wave, from, to, 2 * hz) / Magnitude(wave, from, to, hz);
        if (c.Sine) EXPECT_LT(second, 0.15) << "carrier waveform " << int(c.CarrierWave);
        else EXPECT_GT(second, 0.3) << "carrier waveform " << int(c.CarrierWave);
    }
}

TEST(OutputStage, OffsetRemovedGainFixedAndALouderRenderingLoweredNotClipped) {
    // A second of a 441 Hz sine on an offset of a third of its amplitude, as
    // raw chip levels: quiet, then so loud that twice it passes full scale.
    for (double amplitude : {1000.0, 30000.0}) {
        std::vector<int16_t> s(44100);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = int16_t(std::lround(amplitude * (std::sin(2 * 3.141592653589793 * double(i) / 100) + 1.0 / 3)));
        CoupleAndAmplify(s, 44100);
        int peak = 0, nearPeak = 0;
        double sum = 0;
        for (size_t i = 4410; i < s.size(); ++i) peak = std::max(peak, std::abs(int(s[i])));
        for (size_t i = 4410; i < s.size(); ++i) {
            nearPeak += std::abs(int(s[i])) >= peak - 1 ? 1 : 0;
            sum += s[i];
        }
        // After its first tenth of a second the offset is gone.
        EXPECT_LT(std::abs(sum / double(s.size() - 4410)), peak / 100.0) << amplitude;
        if (amplitude < 10000) EXPECT_NEAR(peak, 2 * amplitude, 2 * amplitude / 50);
        // A sine's crests, not a flattened top: about one sample a crest.
        else EXPECT_LT(nearPeak, 2 * 441 + 50);
    }
}

// A song louder than the fixed gain allows (nine channels in step, both
// operators of each heard at full volume) is played again at the gain that
// fits: the sink is restarted once, and what it holds in the end is the
// whole second rendering, up to full scale and never past it, as long as
// the song with its fade.
TEST(OutputStage, ASongTooLoudForTheGainIsRenderedAgainLowered) {
    TMusic song;
    song.Events.push_back({0x01, 0x20, 0});
    const uint8_t slots[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
    for (uint8_t ch = 0; ch < 9; ++ch) {
        for (uint8_t op : {slots[ch], uint8_t(slots[ch] + 3)}) {
            song.Events.push_back({uint8_t(0x20 + op), 0x21, 0});  // sustained
            song.Events.push_back({uint8_t(0x40 + op), 0x00, 0});  // loudest
            song.Events.push_back({uint8_t(0x60 + op), 0xF0, 0});  // fastest attack
            song.Events.push_back({uint8_t(0x80 + op), 0x00, 0});  // no decay, no release
        }
        song.Events.push_back({uint8_t(0xC0 + ch), 0x01, 0});  // both operators heard
    }
    // Keyed on together, at 110 Hz, so that the channels stay in phase.
    for (uint8_t ch = 0; ch < 9; ++ch) {
        song.Events.push_back({uint8_t(0xA0 + ch), 0x44, 0});
        song.Events.push_back({uint8_t(0xB0 + ch), 0x2A, 0});
    }
    song.Events.back().Delay = 700;  // a second at 700 Hz
    struct TCounting final : TSampleSink {
        void Append(std::span<const int16_t> s) override { Samples.insert(Samples.end(), s.begin(), s.end()); }
        void Restart() override {
            ++Restarts;
            Samples.clear();
        }
        int Restarts = 0;
        std::vector<int16_t> Samples;
    } sink;
    RenderMusic(song, 700, sink);
    EXPECT_EQ(sink.Restarts, 1);
    // The notes never release: the longest release, faded at its end.
    EXPECT_EQ(sink.Samples.size(), size_t(44100 + kMaxReleaseSamples));
    int peak = 0;
    for (int16_t v : sink.Samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GE(peak, 32700);
    EXPECT_LE(peak, 32767);
    EXPECT_EQ(RenderMusic(song, 700), sink.Samples);
}

TEST(AdLibAndMusic, DamagedChunksAreRefused) {
    // A header cut short, steps fewer than the length says, a length past
    // ten minutes.
    EXPECT_FALSE(ParsePcSound(std::vector<uint8_t>{1, 0, 0}));
    EXPECT_FALSE(ParsePcSound(std::vector<uint8_t>{9, 0, 0, 0, 0, 0, 1, 2}));
    TByteWriter longSound;
    longSound.u32le(0x7FFFFFFF).u16le(0);
    EXPECT_NE(ParsePcSound(longSound.bytes()).error().find("ten minutes"), std::string::npos);
    EXPECT_FALSE(ParseAdLibSound(std::vector<uint8_t>(22, 0)));  // no block byte
    TByteWriter adlib;
    adlib.u32le(3).u16le(0).zeros(17).u8(1);  // 3 steps, 1 given
    EXPECT_FALSE(ParseAdLibSound(adlib.bytes()));
    // Music: the count beyond the bytes; an hour of delays at 560 Hz.
    EXPECT_FALSE(ParseMusic(std::vector<uint8_t>{8, 0, 1, 2, 3, 4}, 560));
    TByteWriter hour;
    hour.u16le(4 * 40);
    for (int i = 0; i < 40; ++i) hour.u8(0xB0).u8(0).u16le(0xFFFF);
    EXPECT_FALSE(ParseMusic(hour.bytes(), 560));
}

}  // namespace
