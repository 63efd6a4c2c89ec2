// One rendering through an OPL chip: register writes and samples in, the
// samples a listener hears out (the sound card's output, output_stage.h),
// handed to a sink block by block as they are finished. Its end is the
// release of every note still sounding: the notes are keyed off and the
// chip goes on until what is heard has fallen below a thousandth (-60 dB)
// of the rendering's peak over a whole block of kReleaseBlockSamples, or
// for kMaxReleaseSamples at most; a note that has not died away by then (an
// instrument without release) is faded out over the last
// kReleaseFadeSamples, so no rendering ends on a click.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "audio/audio_layouts.h"
#include "audio/opl.h"
#include "audio/output_stage.h"
#include "audio/sample_sink.h"

constexpr int32_t kReleaseBlockSamples = kAudioRenderHz / 100;
constexpr int32_t kMaxReleaseSamples = kAudioRenderHz;
constexpr int32_t kReleaseFadeSamples = kAudioRenderHz / 10;

class TOplRendering {
public:
    // guarded: a sample past full scale stops the hand-over (Release then
    // says so); unguarded, the gain is known to fit.
    TOplRendering(TSampleSink& sink, double gain, bool guarded);

    void Write(uint8_t reg, uint8_t value);
    // Renders until the rendering holds `end` samples (nothing when it
    // holds as many already).
    void RenderUntil(uint64_t end);
    uint64_t Samples() const { return rendered_; }

private:
    friend void RenderOpl(const std::function<void(TOplRendering&)>& score, TSampleSink& sink);
    double RenderBlock(size_t count);  // the block's peak as heard
    // Keys off every melodic and rhythm note, renders the release and hands
    // on the rest; false when a sample would have passed full scale at this
    // gain (the sink then holds part of the rendering, and Peak() is the
    // whole rendering's).
    bool Release();
    double Peak() const { return peak_; }
    void Flush(size_t keep);

    TOpl opl_;
    TSampleSink& sink_;
    const double gain_;
    std::array<uint8_t, 256> regs_{};
    std::vector<int16_t> raw_;      // one block from the chip
    std::vector<int16_t> pending_;  // heard, not yet handed on (the last ones may be faded)
    uint64_t rendered_ = 0;
    THighPass heard_;
    double peak_ = 0.0;
    const bool guarded_;
    bool overflow_ = false;
};

// Plays the score (register writes and RenderUntil calls) through a fresh
// chip, then its release, into the sink at the fixed gain; when the
// rendering would pass full scale it is played again at the gain that fits
// its peak (output_stage.h), the sink restarted.
void RenderOpl(const std::function<void(TOplRendering&)>& score, TSampleSink& sink);

// At most the samples a rendering of `samples` before its release holds.
constexpr uint64_t WithRelease(uint64_t samples) { return samples + kMaxReleaseSamples + kReleaseBlockSamples; }

// What a rendering holds in memory while it runs, whatever its length.
constexpr uint64_t kOplRenderingBytes = (kSinkBlockSamples + kReleaseFadeSamples) * 2 * 3 + (uint64_t{64} << 10);
