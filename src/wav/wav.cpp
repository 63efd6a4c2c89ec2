#include "wav/wav.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/stream.h"

namespace {

// Names of the format codes, indexed by code, for the error message.
constexpr std::array<const char*, 7> SampleFormatNames = {
    "", "SF_MONO8", "SF_MONO16LE", "SF_MONO16BE", "SF_STEREO8", "SF_STEREO16LE", "SF_STEREO16BE",
};

}  // namespace

void WriteWavHeader(TStream& out, uint32_t hertz, uint32_t bytesPerSample, uint32_t dataBytes) {
    out.WriteString("RIFF");
    out.WriteU32(dataBytes + 38);
    out.WriteString("WAVEfmt ");
    out.WriteU32(18);
    out.WriteU16(1);  // PCM
    out.WriteU16(1);  // channels
    out.WriteU32(hertz);
    out.WriteU32(hertz * bytesPerSample);
    out.WriteU16(static_cast<uint16_t>(bytesPerSample));
    out.WriteU16(static_cast<uint16_t>(8 * bytesPerSample));
    out.WriteU16(0);  // no format extension
    out.WriteString("data");
    out.WriteU32(dataBytes);
}

TStatus SaveAudioSampleWAVFile(const TAudioSample& sample, const std::string& path) {
    uint32_t b;  // bytes a sample
    if (sample.Format == SF_MONO8) {
        b = 1;
    } else if (sample.Format == SF_MONO16LE) {
        b = 2;
    } else {
        std::string name =
            sample.Format >= 1 && sample.Format <= 6 ? SampleFormatNames[sample.Format] : std::to_string(sample.Format);
        std::fprintf(stderr, "SaveAudioSampleWAV :: ERROR: unsupported sample format %s\n", name.c_str());
        return FileWriteFailure(path, "unsupported sample format " + name);
    }
    // Under a temporary name until complete (renamed by Commit).
    TAtomicFileWriter out(path);
    const uint32_t d = static_cast<uint32_t>(sample.Length > 0 ? sample.Length : 0) * b;
    WriteWavHeader(out, static_cast<uint32_t>(sample.Hertz), b, d);
    // A sample whose byte buffer is shorter than its length says is padded
    // with zero bytes rather than read past its end.
    const size_t have = std::min<size_t>(sample.Samples.size(), d);
    out.Write(sample.Samples.data(), static_cast<int64_t>(have));
    if (have < d) {
        std::vector<uint8_t> pad(d - have, 0);
        out.Write(pad.data(), static_cast<int64_t>(pad.size()));
    }
    return out.Commit();
}

TStatus SaveAudioSampleWAV(const TAudioSamplePtr& sample, const std::string& path) {
    if (!sample) return TStatus::Ok();
    return SaveAudioSampleWAVFile(*sample, path);
}

namespace {

// A RIFF file's lengths are 32-bit: the samples past them are not written.
constexpr uint64_t kMaxMono16Samples = (uint64_t{0xFFFFFFFF} - 38) / 2;

}  // namespace

TWavStreamWriter::TWavStreamWriter(const std::string& path, uint32_t hertz) : out_(path), hertz_(hertz) {
    WriteWavHeader(out_, hertz_, 2, 0);
}

void TWavStreamWriter::Append(std::span<const int16_t> samples) {
    if (samples.size() > kMaxMono16Samples - samples_) samples = samples.first(kMaxMono16Samples - samples_);
    bytes_.resize(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<uint16_t>(samples[i]);
        bytes_[2 * i] = static_cast<uint8_t>(v);
        bytes_[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    out_.Write(bytes_.data(), static_cast<int64_t>(bytes_.size()));
    samples_ += samples.size();
}

// A restarted rendering is the same score at a lower gain, as many samples
// again, so nothing of the first one is left past the second's end.
void TWavStreamWriter::Restart() {
    samples_ = 0;
    out_.Seek(46);
}

TStatus TWavStreamWriter::Commit() {
    out_.Seek(0);
    WriteWavHeader(out_, hertz_, 2, static_cast<uint32_t>(samples_ * 2));
    return out_.Commit();
}
