// What stands between the OPL chip and a listener's ear on a sound card: the
// output is AC-coupled (a first-order high-pass far below the audible range
// takes away the offset the chip's waveforms carry: a half sine, or a sine
// held at the top of its envelope, does not swing around zero) and
// amplified. Every AdLib sound and song is rendered as the chip's raw level
// first and passed through here once it is complete.
#pragma once

#include <cstdint>
#include <span>

// The corner of the coupling high-pass: well below the lowest notes the
// games play and the range anyone hears, and fast enough (a time constant of 16 ms) that a sound
// starting on an offset has lost it within its first tenth of a second.
constexpr double kCouplingHz = 10.0;

// The gain of the chip's raw level, one for every rendering, so that sounds
// and songs keep the loudness they have against each other in the game.
// The emulator leaves room for nine channels at full volume; the loudest
// rendering of the games known, Wolfenstein 3-D's WARMARCH, reaches 0.35
// of full scale once its offset is gone (Keen 4's loudest 0.21, Keen
// Dreams' 0.17), so twice the raw level fits every one of them with 3 dB
// to spare.
constexpr int32_t kOplGain = 2;

// A first-order high-pass (one pole, one zero at DC), at the rendering rate.
class THighPass {
public:
    explicit THighPass(int32_t rate);
    double Step(double x);

private:
    double keep_;
    double lastIn_ = 0.0, lastOut_ = 0.0;
};

// The gain of a rendering whose coupled peak is `peak`: kOplGain, or less
// when that would pass full scale.
double GainForPeak(double peak);
// One coupled sample raised by the gain, rounded.
int16_t Amplify(double coupled, double gain);

// In place: the raw level coupled and raised by kOplGain, rounded; when a
// rendering (an edited song, say) would still pass full scale, its gain
// alone is lowered so that its peak fits, so nothing is ever clipped.
void CoupleAndAmplify(std::span<int16_t> samples, int32_t rate);
