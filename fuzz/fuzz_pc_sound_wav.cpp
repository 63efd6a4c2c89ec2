// A WAV file of arbitrary bytes made into a PC speaker sound's steps, as the
// audio import makes a changed recording of one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "audio/pc_sound_from_wav.h"
#include "audio/sounds.h"
#include "wav/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TOutcome<TWavSound> wav = ReadWav(std::span<const uint8_t>(data, size));
    if (!wav) return 0;
    TOutcome<std::vector<uint8_t>> steps = PcSoundStepsFromWav(*wav);
    if (steps && static_cast<int64_t>(steps->size()) > kMaxSoundSteps) std::abort();
    // A step lasts more than 7 samples at the lowest rate: never more steps
    // than the frames allow, a last step cut short and the unheard one after it.
    if (steps && steps->size() > wav->Data.size() / 7 + 2) std::abort();
    return 0;
}
