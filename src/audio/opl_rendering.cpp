/*
 * Turns a score of register writes into finished samples in a sink. Each sample goes from the chip
 * through the high-pass filter and the gain into a pending buffer, whose last part is held back
 * until it is known whether the end must be faded. RenderOpl first plays at a fixed gain; if a
 * sample would not fit, it restarts the sink and plays the score again at a gain taken from the
 * measured peak. The score must therefore make the same calls each time.
 */
#include "audio/opl_rendering.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

TOplRendering::TOplRendering(TSampleSink& sink, double gain, bool guarded)
    : opl_(kAudioRenderHz), sink_(sink), gain_(gain), heard_(kAudioRenderHz), guarded_(guarded) {}

void TOplRendering::Write(uint8_t reg, uint8_t value) {
    // Remembered so that Release can clear the key bits and leave the others as they were.
    regs_[reg] = value;
    opl_.Write(reg, value);
}

double TOplRendering::RenderBlock(size_t count) {
    double blockPeak = 0.0;
    while (count > 0) {
        const size_t n = std::min(count, kSinkBlockSamples);
        raw_.resize(n);
        opl_.Render(raw_);
        for (int16_t v : raw_) {
            const double heard = heard_.Step(v);
            blockPeak = std::max(blockPeak, std::abs(heard));
            // Once set it stays set: nothing more is stored or handed on, but rendering continues,
            // because the second pass needs the peak of the whole. The peak is taken before the
            // gain for the same reason.
            if (guarded_ && std::abs(heard) * gain_ > 32767.0) overflow_ = true;
            if (!overflow_) pending_.push_back(Amplify(heard, gain_));
        }
        rendered_ += n;
        count -= n;
        // The last kReleaseFadeSamples stay here while a fade may come.
        if (pending_.size() >= kSinkBlockSamples + kReleaseFadeSamples) Flush(kReleaseFadeSamples);
    }
    peak_ = std::max(peak_, blockPeak);
    return blockPeak;
}

void TOplRendering::Flush(size_t keep) {
    if (pending_.size() <= keep) return;
    const size_t n = pending_.size() - keep;
    if (!overflow_) sink_.Append(std::span(pending_).first(n));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
}

void TOplRendering::RenderUntil(uint64_t end) {
    if (end > rendered_) RenderBlock(static_cast<size_t>(end - rendered_));
}

bool TOplRendering::Release() {
    for (uint8_t channel = 0; channel < 9; ++channel) {
        const auto reg = static_cast<uint8_t>(0xB0 + channel);
        // Bit 0x20 is the channel's key-on; the rest hold its octave and high pitch bits, so the
        // note dies away at its own pitch.
        if (regs_[reg] & 0x20) Write(reg, static_cast<uint8_t>(regs_[reg] & ~0x20));
    }
    // The low five bits key the rhythm instruments.
    if (regs_[0xBD] & 0x1F) Write(0xBD, static_cast<uint8_t>(regs_[0xBD] & ~0x1F));
    const uint64_t keyOff = rendered_;
    bool decayed = false;
    // With a peak of 20000 the release ends at the first block that stays within 20.
    while (!decayed && rendered_ - keyOff < static_cast<uint64_t>(kMaxReleaseSamples))
        decayed = RenderBlock(kReleaseBlockSamples) <= peak_ / 1000.0;
    if (overflow_) return false;
    if (!decayed) {
        const size_t fade = std::min(pending_.size(), static_cast<size_t>(kReleaseFadeSamples));
        // A raised cosine, from one to zero.
        for (size_t i = 0; i < fade; ++i) {
            int16_t& v = pending_[pending_.size() - fade + i];
            // Counting from i + 1 makes the last sample exactly zero: a fade of 4 has gains of
            // about 0.85, 0.5, 0.15 and 0.
            const double gain = 0.5 + 0.5 * std::cos(std::numbers::pi * double(i + 1) / double(fade));
            v = static_cast<int16_t>(std::lround(v * gain));
        }
    }
    Flush(0);
    return true;
}

void RenderOpl(const std::function<void(TOplRendering&)>& score, TSampleSink& sink) {
    double peak = 0.0;
    {
        TOplRendering first(sink, kOplGain, true);
        score(first);
        if (first.Release()) return;
        // Copied out here because the first rendering, with its chip, is destroyed before the
        // second is made.
        peak = first.Peak();
    }
    sink.Restart();
    TOplRendering again(sink, GainForPeak(peak), false);
    score(again);
    // The result can be ignored: an unguarded rendering never sets the overflow.
    again.Release();
}
