// The games' sound effects. Both kinds start with their length in steps
// (32 bits) and a priority (16 bits) and advance one step per tick of the
// games' sound timer: they ask the timer chip (1193182 Hz) for 140 ticks a
// second with a divisor of 1192030 / 140 = 8514, which gives 140.14 Hz. In
// the tick of its last step a sound is played and stopped at once: the
// speaker is switched off, the AdLib note keyed off, so a sound of n steps
// lasts n - 1 ticks (an AdLib sound's release goes on after that).
//
// A PC speaker sound then holds one byte per step: 0 is silence, any other
// value v sets the speaker's timer divisor to v * 60, a square wave of
// 1193182 / (v * 60) Hz.
//
// An AdLib sound then holds the instrument of one OPL channel (16 bytes:
// characteristic, scaling, attack, sustain and waveform bytes of the
// modulator and the carrier in turn, a connection byte the games do not
// use, and five bytes only the sound editor read), the octave (block) byte
// and one byte per step: the low eight bits of the channel's frequency
// number with the note keyed on, 0 keys it off.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "audio/audio_layouts.h"
#include "audio/sample_sink.h"
#include "base/outcome.h"

// Sound effects longer than this are refused (the games' last a few seconds).
constexpr int64_t kMaxSoundSteps = int64_t{kSoundTickHz} * 60 * 10;

struct TPcSound {
    uint16_t Priority = 0;
    std::vector<uint8_t> Steps;
};

struct TAdLibSound {
    uint16_t Priority = 0;
    std::array<uint8_t, 16> Instrument{};
    uint8_t Block = 0;
    std::vector<uint8_t> Steps;
};

// Fail when the chunk is shorter than its header, holds fewer steps than its
// length says, or is longer than kMaxSoundSteps. Bytes after the steps are
// ignored (the games' chunks often end with one more byte).
TOutcome<TPcSound> ParsePcSound(std::span<const uint8_t> chunk);
TOutcome<TAdLibSound> ParseAdLibSound(std::span<const uint8_t> chunk);

// The timer chip's rate, and the divisor the games' sound timer runs on.
constexpr int64_t kTimerChipHz = 1193182;
constexpr int64_t kSoundTimerDivisor = 8514;

// The sample at kAudioRenderHz where tick `tick` of the sound timer begins
// (tick 0 at sample 0; about 314.7 samples a tick).
int64_t SoundTickSample(int64_t tick);

// 16-bit mono at kAudioRenderHz. A PC speaker sound is a square wave of
// fixed level, SoundTickSample(n - 1) samples for n steps; an AdLib sound
// is the chip's output as heard, its steps then its release after the
// key-off of the last (opl_rendering.h).
// The sink's forms hand them on in blocks as they are made.
std::vector<int16_t> RenderPcSound(const TPcSound& sound);
std::vector<int16_t> RenderAdLibSound(const TAdLibSound& sound);
void RenderPcSound(const TPcSound& sound, TSampleSink& sink);
void RenderAdLibSound(const TAdLibSound& sound, TSampleSink& sink);
// At most the samples of RenderAdLibSound for a sound of `steps` steps.
uint64_t MaxAdLibSoundSamples(size_t steps);

// The frequency of a PC speaker step value (0 for silence).
double PcSpeakerHz(uint8_t value);
