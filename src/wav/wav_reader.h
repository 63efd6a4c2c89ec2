// RIFF WAVE files as sound editors save them, for the way back of the
// exported sounds: the "fmt " block (PCM, or the extensible form naming PCM)
// and the "data" samples; every other block (LIST, fact, cue ...) is passed
// over. Block sizes are bounded by the file: a block that runs past its end
// refuses the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"

struct TWavSound {
    uint16_t FormatCode = 0;  // 1: PCM (the extensible form's subformat when it has one)
    uint16_t Channels = 0;
    uint32_t Rate = 0;
    uint16_t Bits = 0;
    std::vector<uint8_t> Data;  // the data block's bytes as stored

    // "8-bit mono PCM at 7000 Hz", for messages.
    std::string Describe() const;
};

// The reason names the damage ("no fmt block", "the data block runs past
// the end of the file"), not the file.
TOutcome<TWavSound> ReadWav(std::span<const uint8_t> bytes);
