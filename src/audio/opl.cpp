#include "audio/opl.h"

#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <mutex>
#include <vector>

namespace {

// DOSBox's emulator keeps part of a chip's running state (its vibrato and
// tremolo positions, the generator step) in globals of the library, so two
// of its chips must not live at once, on any thread: each holds this lock
// for its life. Nuked OPL3 chips are independent.
std::mutex gDosBoxChip;

}  // namespace

struct TOpl::TChip {
    std::unique_lock<std::mutex> Exclusive;
    std::unique_ptr<Copl> Opl;
    bool Stereo = false;  // Nuked OPL3 always renders left and right
    std::vector<short> Frame;
};

TOpl::TOpl(int32_t rate, TOplEmulator emulator) : chip_(std::make_unique<TChip>()) {
    if (emulator == TOplEmulator::Nuked) {
        chip_->Opl = std::make_unique<CNemuopl>(rate);
        chip_->Stereo = true;
    } else {
        chip_->Exclusive = std::unique_lock(gDosBoxChip);
        chip_->Opl = std::make_unique<CWemuopl>(rate, true, false);
    }
    chip_->Opl->init();
}

TOpl::~TOpl() {
    chip_->Opl.reset();  // before the lock goes
}

void TOpl::Write(uint8_t reg, uint8_t value) { chip_->Opl->write(reg, value); }

void TOpl::Render(std::span<int16_t> out) {
    if (out.empty()) return;
    const size_t per = chip_->Stereo ? 2 : 1;
    chip_->Frame.resize(out.size() * per);
    chip_->Opl->update(chip_->Frame.data(), static_cast<int>(out.size()));
    // In OPL2 mode both sides carry the same signal: the left one is kept.
    for (size_t i = 0; i < out.size(); ++i) out[i] = chip_->Frame[per * i];
}
