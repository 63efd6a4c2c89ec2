// A buffer of PCM samples: the sample bytes, the length in samples, the rate
// in hertz and a format code (SampleFormat).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

enum TSampleFormat : int32_t {
    SF_MONO8 = 1,     // 8 bits, unsigned
    SF_MONO16LE = 2,  // 16 bits, little-endian
    SF_MONO16BE = 3,
    SF_STEREO8 = 4,
    SF_STEREO16LE = 5,
    SF_STEREO16BE = 6,
};

// Bytes of one sample (all channels) of a format code; 0 for an unknown code.
int SampleFormatBytes(int32_t format);

struct TAudioSample {
    // Length samples of the format, all bytes 0. A negative length counts as
    // 0; an unknown format holds no bytes.
    TAudioSample(int32_t length, int32_t hertz, int32_t format);

    int32_t Length = 0;
    int32_t Hertz = 0;
    int32_t Format = 0;
    std::vector<uint8_t> Samples;
};

using TAudioSamplePtr = std::shared_ptr<TAudioSample>;

inline TAudioSamplePtr CreateAudioSample(int32_t length, int32_t hertz, int32_t format) {
    return std::make_shared<TAudioSample>(length, hertz, format);
}
