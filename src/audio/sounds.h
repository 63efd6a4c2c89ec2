// The games' sound effects. Both kinds start with their length in steps
// (32 bits) and a priority (16 bits) and advance one step each 1/140 s.
//
// A PC speaker sound then holds one byte per step: 0 is silence, any other
// value v sets the speaker's timer divisor to v * 60, a square wave of
// 1193181 / (v * 60) Hz.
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
Outcome<TPcSound> ParsePcSound(std::span<const uint8_t> chunk);
Outcome<TAdLibSound> ParseAdLibSound(std::span<const uint8_t> chunk);

// Samples of one step at the rendering rate (44100 / 140 = 315).
int32_t SamplesPerSoundStep();

// 16-bit mono at kAudioRenderHz, SamplesPerSoundStep() samples per step.
std::vector<int16_t> RenderPcSound(const TPcSound& sound);
std::vector<int16_t> RenderAdLibSound(const TAdLibSound& sound);

// The frequency of a PC speaker step value (0 for silence).
double PcSpeakerHz(uint8_t value);
