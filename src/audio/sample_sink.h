// Where a rendering's samples go as they are finished, block by block (a
// WAV file being written, or a vector for callers that want them whole),
// so that a rendering's length does not set what it holds in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TSampleSink {
public:
    virtual ~TSampleSink() = default;
    virtual void Append(std::span<const int16_t> samples) = 0;
    // Every sample appended so far is dropped: the rendering starts again
    // (at a lower gain, output_stage.h).
    virtual void Restart() = 0;
};

class TSampleVector final : public TSampleSink {
public:
    void Append(std::span<const int16_t> samples) override {
        Samples.insert(Samples.end(), samples.begin(), samples.end());
    }
    void Restart() override { Samples.clear(); }
    std::vector<int16_t> Samples;
};

// The samples of a rendering are handed on in blocks of this many.
constexpr size_t kSinkBlockSamples = 8192;
