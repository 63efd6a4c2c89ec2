// Writes sound samples as RIFF WAVE files of uncompressed mono PCM: 8-bit
// unsigned or 16-bit little-endian samples. A fixed 46-byte header: the
// format block has 18 bytes, including an empty extension-size field.
#pragma once

#include <string>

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
