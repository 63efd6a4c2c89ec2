// One OPL2 chip, emulated: register writes in, 16-bit mono samples out. Two
// of AdPlug's emulators sit behind it: Nuked OPL3 (the default: a
// cycle-exact model of the chip, run in its OPL2 mode, whose state is all
// in the chip's own object, so that every worker renders on a chip of its
// own) and DOSBox's (about five times faster, kept for comparing the two),
// whose chips exist one at a time in the process: a second one, on any
// thread, waits until the first is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

enum class TOplEmulator { DosBox, Nuked };

class TOpl {
public:
    explicit TOpl(int32_t rate, TOplEmulator emulator = TOplEmulator::Nuked);
    ~TOpl();
    TOpl(const TOpl&) = delete;
    TOpl& operator=(const TOpl&) = delete;

    void Write(uint8_t reg, uint8_t value);
    // The next out.size() samples: the chip's level as the emulator gives
    // it, offset included (output_stage.h makes it what a listener hears).
    void Render(std::span<int16_t> out);

private:
    struct TChip;
    std::unique_ptr<TChip> chip_;
};
