// Writes sound samples as RIFF WAVE files of uncompressed mono PCM: 8-bit
// unsigned or 16-bit little-endian samples. A fixed 46-byte header: the
// format block has 18 bytes, including an empty extension-size field.
#pragma once

#include <string>

#include "platform/atomic_file.h"
#include "platform/audio_sample.h"

// Writes the file under a temporary name and renames it when complete.
// Returns 0, or 1 when it could not be written whole (nothing is then left
// under the name). A null sample writes nothing and returns 0; any other
// format than SF_MONO8 and SF_MONO16LE prints an error on standard error and
// writes nothing.
int SaveAudioSampleWAV(const AudioSamplePtr& sample, const std::string& path);
// The same with the reason of a failure.
FileWriteResult SaveAudioSampleWAVFile(const AudioSample& sample, const std::string& path);
