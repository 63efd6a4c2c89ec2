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
TStatus SaveAudioSampleWAV(const TAudioSamplePtr& sample, const std::string& path);
// The same for a sample that is there.
TStatus SaveAudioSampleWAVFile(const TAudioSample& sample, const std::string& path);

// The header of a file of dataBytes bytes of mono samples at hertz, each of
// bytesPerSample bytes (1: unsigned, 2: signed little-endian).
void WriteWavHeader(TStream& out, uint32_t hertz, uint32_t bytesPerSample, uint32_t dataBytes);

// A 16-bit mono WAV file written as its samples come, in blocks of any
// size, so that no rendering is held whole and its length need not be known
// first: the header's lengths are filled in by Commit. Under a temporary
// name until then, as every file.
class TWavStreamWriter {
public:
    TWavStreamWriter(const std::string& path, uint32_t hertz);
    void Append(std::span<const int16_t> samples);
    // Drops the samples written so far (the file starts again empty).
    void Restart();
    // The lengths written and the file renamed into place; the first
    // failure of the whole write when there was one.
    TStatus Commit();

private:
    TAtomicFileWriter out_;
    uint32_t hertz_;
    uint64_t samples_ = 0;
    std::vector<uint8_t> bytes_;  // one block's samples, little-endian
};
