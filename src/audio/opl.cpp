#include "audio/opl.h"

#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <algorithm>
#include <vector>

namespace {

// The emulators leave room for nine channels at full volume; the games'
// songs peak near a tenth of full scale, so the output is raised.
constexpr int kOplGain = 4;

}  // namespace

struct TOpl::Chip {
    std::unique_ptr<Copl> opl;
    bool stereo = false;  // Nuked OPL3 always renders left and right
    std::vector<short> frame;
};

TOpl::TOpl(int32_t rate, TOplEmulator emulator) : chip_(std::make_unique<Chip>()) {
    if (emulator == TOplEmulator::Nuked) {
        chip_->opl = std::make_unique<CNemuopl>(rate);
        chip_->stereo = true;
    } else {
        chip_->opl = std::make_unique<CWemuopl>(rate, true, false);
    }
    chip_->opl->init();
}

TOpl::~TOpl() = default;

void TOpl::Write(uint8_t reg, uint8_t value) { chip_->opl->write(reg, value); }

void TOpl::Render(std::span<int16_t> out) {
    if (out.empty()) return;
    const size_t per = chip_->stereo ? 2 : 1;
    chip_->frame.resize(out.size() * per);
    chip_->opl->update(chip_->frame.data(), static_cast<int>(out.size()));
    // In OPL2 mode both sides carry the same signal: the left one is kept.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(chip_->frame[per * i] * kOplGain, -32768, 32767));
}
