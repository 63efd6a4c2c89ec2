/*
 * Sizes zeroed sample buffers by multiplying the sample count by the bytes per sample of the
 * format.
 */
#include "platform/audio_sample.h"

#include <algorithm>

int SampleFormatBytes(int32_t format) {
    switch (format) {
        case SF_MONO8: return 1;
        case SF_MONO16LE:
        case SF_MONO16BE:
        case SF_STEREO8: return 2;
        case SF_STEREO16LE:
        case SF_STEREO16BE: return 4;
        default: return 0;
    }
}

// Samples uses the clamped Length, so Length must stay declared before it: 100 samples of
// SF_STEREO16LE take 400 bytes.
TAudioSample::TAudioSample(int32_t length, int32_t hertz, int32_t format)
    : Length(std::max(length, 0)),
      Hertz(hertz),
      Format(format),
      Samples(static_cast<size_t>(Length) * static_cast<size_t>(SampleFormatBytes(format))) {}
