// A PC speaker sound made from a recording: the WAV's samples (any rate,
// mono or stereo, 8 or 16 bit PCM) cut into the game's steps of 1/140 s,
// each step silent where its level is low, else the divisor value whose
// square wave follows the recording's best.
//
// The speaker's timer keeps running from one step to the next, so a low
// tone shows in one step as a part of its period only; the value of a step
// is therefore chosen with the steps after it: every path of values is
// followed as the speaker would play it (the phase carried from step to
// step, held over silence, as the rendering does) and the few paths that
// agree best with the recording's sign are kept. A WAV rendered from a
// sound follows one path exactly and gives back its values; a tone of
// another source gives the nearest divisors of its pitch. The game stops a
// sound in the tick of its last step, so the sound made has one step more
// than the recording holds, the last heard value again.
#pragma once

#include <cstdint>
#include <vector>

#include "base/outcome.h"
#include "wav/wav_reader.h"

// Fails for a format other than 8- or 16-bit PCM in one or two channels,
// a rate outside 1000 to 192000 Hz, or a recording longer than the longest
// sound (kMaxSoundSteps).
TOutcome<std::vector<uint8_t>> PcSoundStepsFromWav(const TWavSound& wav);

// The PC speaker chunk of the steps: length, priority, the steps, then
// `tail` (the bytes a shipped chunk holds after its steps).
std::vector<uint8_t> PcSoundChunk(uint16_t priority, const std::vector<uint8_t>& steps,
                                  const std::vector<uint8_t>& tail);
