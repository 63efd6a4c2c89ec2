// Writes sound samples as RIFF WAVE files of uncompressed mono PCM: 8-bit
// unsigned or 16-bit little-endian samples. A fixed 46-byte header: the
// format block has 18 bytes, including an empty extension-size field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/audio_sample.h"

// Writes the file under a temporary name and renames it when complete.
// Fails with the file and the reason when it could not be written whole
// (nothing is then left under the name). A null sample writes nothing and
// succeeds; any other format than SF_MONO8 and SF_MONO16LE prints an error on
// standard error, writes nothing and fails.
Status SaveAudioSampleWAV(const AudioSamplePtr& sample, const std::string& path);
// The same for a sample that is there.
Status SaveAudioSampleWAVFile(const AudioSample& sample, const std::string& path);

// The header of a file of dataBytes bytes of mono samples at hertz, each of
// bytesPerSample bytes (1: unsigned, 2: signed little-endian).
void WriteWavHeader(Stream& out, uint32_t hertz, uint32_t bytesPerSample, uint32_t dataBytes);

// A 16-bit mono file written block by block, for renderings too long to be
// held whole (a song): its sample count is known before the first block.
// Samples past that count are dropped; fewer are padded with silence by
// Commit, which fails as SaveAudioSampleWAVFile does.
class TWavBlockWriter {
public:
    TWavBlockWriter(const std::string& path, int32_t hertz, uint32_t samples);
    void Write(std::span<const int16_t> samples);
    Status Commit();

private:
    AtomicFileWriter out_;
    uint32_t left_;
    std::vector<uint8_t> bytes_;
};
