// Writes sound samples as RIFF WAVE files of uncompressed mono PCM: 8-bit
// unsigned or 16-bit little-endian samples. A fixed 46-byte header: the
// format block has 18 bytes, including an empty extension-size field.
#pragma once

#include <string>

#include "platform/audio_sample.h"

// Writes the file; returns 0 in every case. A null sample or a path that
// cannot be opened writes nothing; any other format than SF_MONO8 and
// SF_MONO16LE prints an error on standard error and writes nothing.
int SaveAudioSampleWAV(const AudioSamplePtr& sample, const std::string& path);
