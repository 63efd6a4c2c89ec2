// A WAV file of arbitrary bytes, as a sound editor might hand one back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "wav/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TOutcome<TWavSound> wav = ReadWav(std::span<const uint8_t>(data, size));
    if (wav && wav->Data.size() > size) std::abort();
    if (wav) (void)wav->Describe();
    return 0;
}
