#include "audio/opl_rendering.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

TOplRendering::TOplRendering() : opl_(kAudioRenderHz), heard_(kAudioRenderHz) {}

void TOplRendering::Write(uint8_t reg, uint8_t value) {
    regs_[reg] = value;
    opl_.Write(reg, value);
}

double TOplRendering::RenderBlock(size_t count) {
    const size_t at = out_.size();
    out_.resize(at + count);
    opl_.Render(std::span(out_).subspan(at));
    double blockPeak = 0.0;
    for (size_t i = at; i < out_.size(); ++i) blockPeak = std::max(blockPeak, std::abs(heard_.Step(out_[i])));
    peak_ = std::max(peak_, blockPeak);
    return blockPeak;
}

void TOplRendering::RenderUntil(uint64_t end) {
    if (end > out_.size()) RenderBlock(static_cast<size_t>(end - out_.size()));
}

std::vector<int16_t> TOplRendering::Release() {
    for (uint8_t channel = 0; channel < 9; ++channel) {
        const auto reg = static_cast<uint8_t>(0xB0 + channel);
        if (regs_[reg] & 0x20) Write(reg, static_cast<uint8_t>(regs_[reg] & ~0x20));
    }
    if (regs_[0xBD] & 0x1F) Write(0xBD, static_cast<uint8_t>(regs_[0xBD] & ~0x1F));
    const size_t keyOff = out_.size();
    bool decayed = false;
    while (!decayed && out_.size() - keyOff < static_cast<size_t>(kMaxReleaseSamples))
        decayed = RenderBlock(kReleaseBlockSamples) <= peak_ / 1000.0;
    CoupleAndAmplify(out_, kAudioRenderHz);
    if (!decayed) {
        const size_t fade = std::min(out_.size(), static_cast<size_t>(kReleaseFadeSamples));
        // A raised cosine, from one to zero.
        for (size_t i = 0; i < fade; ++i) {
            int16_t& v = out_[out_.size() - fade + i];
            const double gain = 0.5 + 0.5 * std::cos(std::numbers::pi * double(i + 1) / double(fade));
            v = static_cast<int16_t>(std::lround(v * gain));
        }
    }
    return std::move(out_);
}
