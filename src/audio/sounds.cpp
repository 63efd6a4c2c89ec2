#include "audio/sounds.h"

#include <string>

#include "audio/opl.h"
#include "streams/byte_reader.h"

namespace {

constexpr double kTimerHz = 1193181.0;
constexpr int16_t kSpeakerLevel = 6000;

// The step count and the steps of either kind, after `header` bytes.
Status ReadSteps(ByteReader& in, uint32_t length, std::vector<uint8_t>& steps, const char* what) {
    if (!in.ok()) return Status::Fail(std::string("the ") + what + " sound is shorter than its header");
    if (length > kMaxSoundSteps)
        return Status::Fail(std::string("the ") + what + " sound has " + std::to_string(length) +
                            " steps, longer than ten minutes");
    if (length > in.remaining())
        return Status::Fail(std::string("the ") + what + " sound has " + std::to_string(in.remaining()) +
                            " of its " + std::to_string(length) + " steps");
    const auto bytes = in.bytes(length);
    steps.assign(bytes.begin(), bytes.end());
    return Status::Ok();
}

}  // namespace

Outcome<TPcSound> ParsePcSound(std::span<const uint8_t> chunk) {
    ByteReader in(chunk);
    const uint32_t length = in.u32le();
    TPcSound sound;
    sound.Priority = in.u16le();
    QUILL_TRY(ReadSteps(in, length, sound.Steps, "PC speaker"));
    return sound;
}

Outcome<TAdLibSound> ParseAdLibSound(std::span<const uint8_t> chunk) {
    ByteReader in(chunk);
    const uint32_t length = in.u32le();
    TAdLibSound sound;
    sound.Priority = in.u16le();
    for (uint8_t& b : sound.Instrument) b = in.u8();
    sound.Block = in.u8();
    QUILL_TRY(ReadSteps(in, length, sound.Steps, "AdLib"));
    return sound;
}

int32_t SamplesPerSoundStep() { return kAudioRenderHz / kSoundTickHz; }

double PcSpeakerHz(uint8_t value) { return value == 0 ? 0.0 : kTimerHz / (value * 60.0); }

std::vector<int16_t> RenderPcSound(const TPcSound& sound) {
    const int32_t per = SamplesPerSoundStep();
    std::vector<int16_t> out(sound.Steps.size() * static_cast<size_t>(per), 0);
    // The timer keeps running between steps of one tone, so the phase does too.
    double phase = 0.0;
    size_t at = 0;
    for (uint8_t value : sound.Steps) {
        const double step = PcSpeakerHz(value) / kAudioRenderHz;
        for (int32_t i = 0; i < per; ++i, ++at) {
            if (value == 0) continue;
            out[at] = phase < 0.5 ? kSpeakerLevel : static_cast<int16_t>(-kSpeakerLevel);
            phase += step;
            if (phase >= 1.0) phase -= 1.0;
        }
    }
    return out;
}

std::vector<int16_t> RenderAdLibSound(const TAdLibSound& sound) {
    const int32_t per = SamplesPerSoundStep();
    std::vector<int16_t> out(sound.Steps.size() * static_cast<size_t>(per), 0);
    TOpl opl(kAudioRenderHz);
    opl.Write(0x01, 0x20);  // waveform select on
    // The instrument on channel 0: modulator operator 0, carrier operator 3.
    const auto& in = sound.Instrument;
    const uint8_t regs[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    for (int r = 0; r < 5; ++r) {
        opl.Write(regs[r], in[static_cast<size_t>(2 * r)]);
        opl.Write(static_cast<uint8_t>(regs[r] + 3), in[static_cast<size_t>(2 * r + 1)]);
    }
    // The games write 0 here, whatever the instrument's connection byte.
    opl.Write(0xC0, 0);
    const uint8_t block = static_cast<uint8_t>(((sound.Block & 7) << 2) | 0x20);
    size_t at = 0;
    for (uint8_t note : sound.Steps) {
        if (note == 0) {
            opl.Write(0xB0, 0);
        } else {
            opl.Write(0xA0, note);
            opl.Write(0xB0, block);
        }
        opl.Render(std::span(out).subspan(at, static_cast<size_t>(per)));
        at += static_cast<size_t>(per);
    }
    return out;
}
