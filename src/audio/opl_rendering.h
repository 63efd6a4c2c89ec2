// One rendering through an OPL chip: register writes and samples in, the
// samples a listener hears out (the sound card's output, output_stage.h).
// Its end is the release of every note still sounding: the notes are keyed
// off and the chip goes on until what is heard has fallen below a
// thousandth (-60 dB) of the rendering's peak over a whole block of
// kReleaseBlockSamples, or for kMaxReleaseSamples at most; a note that has
// not died away by then (an instrument without release) is faded out over
// the last kReleaseFadeSamples, so no rendering ends on a click.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/audio_layouts.h"
#include "audio/opl.h"
#include "audio/output_stage.h"

constexpr int32_t kReleaseBlockSamples = kAudioRenderHz / 100;
constexpr int32_t kMaxReleaseSamples = kAudioRenderHz;
constexpr int32_t kReleaseFadeSamples = kAudioRenderHz / 10;

class TOplRendering {
public:
    TOplRendering();

    void Write(uint8_t reg, uint8_t value);
    // Renders until the rendering holds `end` samples (nothing when it
    // holds as many already).
    void RenderUntil(uint64_t end);
    size_t Samples() const { return out_.size(); }
    // Keys off every melodic and rhythm note, renders the release and gives
    // the whole rendering as heard.
    std::vector<int16_t> Release();

private:
    double RenderBlock(size_t count);  // the block's peak as heard

    TOpl opl_;
    std::array<uint8_t, 256> regs_{};
    std::vector<int16_t> out_;
    THighPass heard_;
    double peak_ = 0.0;
};

// At most the samples a rendering of `samples` before its release holds.
constexpr uint64_t WithRelease(uint64_t samples) {
    return samples + kMaxReleaseSamples + kReleaseBlockSamples;
}
