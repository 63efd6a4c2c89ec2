// One OPL2 chip, emulated: register writes in, 16-bit mono samples out. Two
// of AdPlug's emulators sit behind it: DOSBox's (the default: a faithful
// OPL2 that renders an hour of music in a few seconds) and Nuked OPL3 (a
// cycle-exact model of the chip, about five times slower), kept for
// comparing the two. DOSBox's chips exist one at a time in the process: a
// second one, on any thread, waits until the first is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

enum class TOplEmulator { DosBox, Nuked };

class TOpl {
public:
    explicit TOpl(int32_t rate, TOplEmulator emulator = TOplEmulator::DosBox);
    ~TOpl();
    TOpl(const TOpl&) = delete;
    TOpl& operator=(const TOpl&) = delete;

    void Write(uint8_t reg, uint8_t value);
    // The next out.size() samples: the chip's level as the emulator gives
    // it, offset included (output_stage.h makes it what a listener hears).
    void Render(std::span<int16_t> out);

private:
    struct Chip;
    std::unique_ptr<Chip> chip_;
};
