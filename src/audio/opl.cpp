#include "audio/opl.h"

#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <vector>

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
    if (!chip_->stereo) {
        chip_->opl->update(out.data(), static_cast<int>(out.size()));
        return;
    }
    chip_->frame.resize(out.size() * 2);
    chip_->opl->update(chip_->frame.data(), static_cast<int>(out.size()));
    // In OPL2 mode both sides carry the same signal: the left one is kept.
    for (size_t i = 0; i < out.size(); ++i) out[i] = chip_->frame[2 * i];
}
