/*
 * Turns the bytes of a sound chunk into a step list, and a step list into 16-bit samples. Both
 * parsers read their own header and share one check of the steps. Both renderers start step i at
 * SoundTickSample(i); speaker samples are computed here, while AdLib steps become register writes
 * to the chip that RenderOpl hands over.
 */
#include "audio/sounds.h"

#include <string>

#include "audio/opl_rendering.h"
#include "streams/byte_reader.h"

namespace {

constexpr int16_t kSpeakerLevel = 6000;

// The step count and the steps of either kind, after `header` bytes.
TStatus ReadSteps(TByteReader& in, uint32_t length, std::vector<uint8_t>& steps, const char* what) {
    // The parsers read their headers unchecked, so a short chunk is caught here, before `length`
    // is used.
    if (!in.ok()) return TStatus::Fail(std::string("the ") + what + " sound is shorter than its header");
    if (length > kMaxSoundSteps)
        return TStatus::Fail(std::string("the ") + what + " sound has " + std::to_string(length) +
                             " steps, longer than ten minutes");
    if (length > in.remaining())
        return TStatus::Fail(std::string("the ") + what + " sound has " + std::to_string(in.remaining()) + " of its " +
                             std::to_string(length) + " steps");
    const auto bytes = in.bytes(length);
    steps.assign(bytes.begin(), bytes.end());
    return TStatus::Ok();
}

}  // namespace

TOutcome<TPcSound> ParsePcSound(std::span<const uint8_t> chunk) {
    TByteReader in(chunk);
    const uint32_t length = in.u32le();
    TPcSound sound;
    sound.Priority = in.u16le();
    QUILL_TRY(ReadSteps(in, length, sound.Steps, "PC speaker"));
    return sound;
}

TOutcome<TAdLibSound> ParseAdLibSound(std::span<const uint8_t> chunk) {
    TByteReader in(chunk);
    const uint32_t length = in.u32le();
    TAdLibSound sound;
    sound.Priority = in.u16le();
    for (uint8_t& b : sound.Instrument) b = in.u8();
    sound.Block = in.u8();
    QUILL_TRY(ReadSteps(in, length, sound.Steps, "AdLib"));
    return sound;
}

// Multiplying before the one division keeps the rounding from adding up: ticks 1 and 2 begin at
// samples 314 and 629, so step 0 has 314 samples and step 1 has 315.
int64_t SoundTickSample(int64_t tick) { return tick * kAudioRenderHz * kSoundTimerDivisor / kTimerChipHz; }

double PcSpeakerHz(uint8_t value) { return value == 0 ? 0.0 : double(kTimerChipHz) / (value * 60.0); }

void RenderPcSound(const TPcSound& sound, TSampleSink& sink) {
    const int64_t steps = static_cast<int64_t>(sound.Steps.size());
    std::vector<int16_t> block;
    block.reserve(kSinkBlockSamples);
    // The timer keeps running between steps of one tone, so the phase does too.
    double phase = 0.0;
    // The last step makes no samples, so a sound of one step appends nothing.
    for (int64_t i = 0; i + 1 < steps; ++i) {
        const uint8_t value = sound.Steps[static_cast<size_t>(i)];
        const double step = PcSpeakerHz(value) / kAudioRenderHz;
        for (int64_t at = SoundTickSample(i); at < SoundTickSample(i + 1); ++at) {
            // The phase is held over silence. PcSoundStepsFromWav follows the same rule and must
            // change with this one, or it no longer gives back a rendered sound's values.
            if (value == 0) {
                block.push_back(0);
            } else {
                block.push_back(phase < 0.5 ? kSpeakerLevel : static_cast<int16_t>(-kSpeakerLevel));
                phase += step;
                // One subtraction is enough: even value 1, about 19886 Hz, advances the phase by
                // less than 0.5 a sample.
                if (phase >= 1.0) phase -= 1.0;
            }
            if (block.size() == kSinkBlockSamples) {
                sink.Append(block);
                block.clear();
            }
        }
    }
    if (!block.empty()) sink.Append(block);
}

std::vector<int16_t> RenderPcSound(const TPcSound& sound) {
    TSampleVector out;
    RenderPcSound(sound, out);
    return std::move(out.Samples);
}

uint64_t MaxAdLibSoundSamples(size_t steps) {
    return WithRelease(static_cast<uint64_t>(SoundTickSample(static_cast<int64_t>(steps))));
}

std::vector<int16_t> RenderAdLibSound(const TAdLibSound& sound) {
    TSampleVector out;
    RenderAdLibSound(sound, out);
    return std::move(out.Samples);
}

void RenderAdLibSound(const TAdLibSound& sound, TSampleSink& sink) {
    if (sound.Steps.empty()) return;
    RenderOpl(
        [&sound](TOplRendering& chip) {
            chip.Write(0x01, 0x20);  // waveform select on
            // The instrument on channel 0: modulator operator 0, carrier operator 3.
            const auto& in = sound.Instrument;
            const uint8_t regs[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
            // Bytes 0 to 9 go out in pairs: r = 1 sends byte 2 to 0x40 and byte 3 to 0x43.
            for (int r = 0; r < 5; ++r) {
                chip.Write(regs[r], in[static_cast<size_t>(2 * r)]);
                chip.Write(static_cast<uint8_t>(regs[r] + 3), in[static_cast<size_t>(2 * r + 1)]);
            }
            // The games write 0 here, whatever the instrument's connection byte.
            chip.Write(0xC0, 0);
            // 0x20 is the key-on bit and the block fills bits 2 to 4, so block 4 gives 0x30. The
            // frequency number's top two bits stay 0.
            const uint8_t block = static_cast<uint8_t>(((sound.Block & 7) << 2) | 0x20);
            const int64_t steps = static_cast<int64_t>(sound.Steps.size());
            for (int64_t i = 0; i < steps; ++i) {
                // Samples up to this tick are made with the registers the step before left, so the
                // writes below take effect at the tick itself.
                chip.RenderUntil(static_cast<uint64_t>(SoundTickSample(i)));
                const uint8_t note = sound.Steps[static_cast<size_t>(i)];
                if (note == 0) {
                    chip.Write(0xB0, 0);
                } else {
                    // A note that is already on changes pitch without its envelope starting anew;
                    // that takes a 0 step in between.
                    chip.Write(0xA0, note);
                    chip.Write(0xB0, block);
                }
            }
            // In the tick of the last step the game keys the note off at once.
            chip.Write(0xB0, 0);
        },
        sink);
}
